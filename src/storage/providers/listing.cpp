/*
 * Turns the pages of a "/"-delimited listing into storage items. Common prefixes become folders
 * first; then each object becomes a file, or a folder marker when its key ends in "/". A marker
 * whose name was already seen among the prefixes is dropped, and so is the listed folder's own
 * marker, so a folder never lists itself.
 */
#include "storage/providers/listing.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "storage/paths.hpp"

namespace storage::providers {
namespace {

std::string_view without_base(std::string_view key, std::string_view base_path) {
  // A key that does not start with base_path comes back unchanged.
  if (key.starts_with(base_path)) key.remove_prefix(base_path.size());
  return key;
}

models::StorageItem folder_entry(std::string_view key, std::string_view base_path,
                                 std::optional<std::string> modified_at) {
  const std::string name(extract_name(key));
  const bool is_default = is_default_folder_name(name);
  // Example: base "tenants/t" and key "tenants/t/docs/a/" give name "a" and path "/docs/a".
  return {name, "/" + std::string(trim_slashes(without_base(key, base_path))), models::StorageItemType::Folder,
          std::nullopt, std::move(modified_at), is_default, false};
}

models::StorageItem file_entry(const s3::ObjectEntry& object, std::string_view base_path) {
  std::string_view relative = without_base(*object.key, base_path);
  while (relative.starts_with('/')) relative.remove_prefix(1);
  return {std::string(extract_name(*object.key)), "/" + std::string(relative), models::StorageItemType::File,
          object.size.value_or(0), object.last_modified, false, false};
}

bool is_own_marker(std::string_view key, std::string_view prefix) {
  if (key == prefix) return true;
  while (key.ends_with('/')) key.remove_suffix(1);
  // Compares with a single "/" restored, so the key "p//" matches the prefix "p/".
  return std::string(key) + "/" == prefix;
}

}  // namespace

bool is_default_folder_name(std::string_view name) {
  return name == "users" || name == "documents" || name == "exports" || name == "uploads";
}

std::vector<models::StorageItem> build_listing(const std::vector<s3::ListPage>& pages, std::string_view base_path,
                                               std::string_view prefix) {
  std::vector<models::StorageItem> items;
  std::set<std::string, std::less<>> folder_names;
  for (const auto& page : pages)
    for (const auto& common : page.common_prefixes) {
      // A prefix made only of "/" has no name and is skipped.
      if (extract_name(common).empty()) continue;
      folder_names.emplace(extract_name(common));
      items.push_back(folder_entry(common, base_path, std::nullopt));
    }
  for (const auto& page : pages)
    for (const auto& object : page.objects) {
      if (!object.key) continue;
      const std::string_view key = *object.key;
      const std::string_view name = extract_name(key);
      // Keys not ending in "/" are files; an empty key has an empty name and is dropped by the
      // check below.
      if (key.empty() || !key.ends_with('/')) {
        if (!name.empty()) items.push_back(file_entry(object, base_path));
      } else if (!is_own_marker(key, prefix) && !name.empty() && !folder_names.contains(name)) {
        items.push_back(folder_entry(key, base_path, object.last_modified));
      }
    }
  return items;
}

}  // namespace storage::providers
