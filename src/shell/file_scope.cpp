#include "shell/file_scope.hpp"

namespace shell {

namespace fs = std::filesystem;

std::string forbidden_path(std::string_view path) { return "forbidden path: " + std::string(path); }

fs::path canonical_for_scope(std::string_view path) {
  fs::path p(path);
  if (path.empty() || !p.is_absolute()) return {};
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(p, ec);
  if (ec) return {};
  return canonical.lexically_normal();
}

void FileScope::allow_path(const fs::path& path) {
  auto canonical = canonical_for_scope(path.string());
  if (canonical.empty()) return;
  std::lock_guard lock(mutex_);
  entries_.push_back({canonical, Entry::Kind::Exact});
}

void FileScope::allow_directory(const fs::path& path, bool recursive) {
  auto canonical = canonical_for_scope(path.string());
  if (canonical.empty()) return;
  std::lock_guard lock(mutex_);
  entries_.push_back({canonical, Entry::Kind::Exact});
  entries_.push_back({canonical, recursive ? Entry::Kind::Tree : Entry::Kind::Children});
}

bool FileScope::allows(std::string_view path) const {
  auto canonical = canonical_for_scope(path);
  if (canonical.empty()) return false;
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    switch (entry.kind) {
      case Entry::Kind::Exact:
        if (canonical == entry.path) return true;
        break;
      case Entry::Kind::Children:
        if (canonical.parent_path() == entry.path && canonical != entry.path) return true;
        break;
      case Entry::Kind::Tree: {
        auto rel = canonical.lexically_relative(entry.path);
        if (!rel.empty() && *rel.begin() != ".." && rel != ".") return true;
        break;
      }
    }
  }
  return false;
}

}  // namespace shell
