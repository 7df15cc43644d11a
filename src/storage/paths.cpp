/*
 * Path checks and key building for storage paths. check_path refuses unsafe text before any key is
 * made, and trim_slashes gives the bare form. object_key joins a relative path onto the tenant's
 * base path, and extract_name takes the last segment back out of a key.
 */
#include "storage/paths.hpp"

namespace storage {

std::expected<void, providers::StorageError> check_path(std::string_view path) {
  for (unsigned char c : path) {
    // Bytes are read unsigned, so values above 0x7f are not negative and pass; only the C0
    // controls and DEL fail.
    if (c < 0x20 || c == 0x7f) return std::unexpected(providers::StorageError::invalid_path("control characters are not allowed"));
    if (c == '\\') return std::unexpected(providers::StorageError::invalid_path("backslashes are not allowed"));
  }
  std::string_view rest = path;
  while (true) {
    const auto slash = rest.find('/');
    // substr with npos takes the rest, so the last segment is checked too; "a//b" yields an empty
    // segment, which passes.
    const std::string_view segment = rest.substr(0, slash);
    if (segment == "." || segment == "..")
      return std::unexpected(providers::StorageError::invalid_path("\".\" and \"..\" segments are not allowed"));
    if (slash == std::string_view::npos) return {};
    rest.remove_prefix(slash + 1);
  }
}

std::string_view trim_slashes(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string object_key(std::string_view base_path, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string key(base_path);
  if (!path.empty()) {
    key += '/';
    key += path;
  }
  return key;
}

std::string_view extract_name(std::string_view key) {
  while (!key.empty() && key.back() == '/') key.remove_suffix(1);
  const auto slash = key.rfind('/');
  return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

}  // namespace storage
