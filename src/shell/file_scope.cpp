/*
 * Keeps a lock-guarded list of canonical path entries, each matching one path exactly, the direct
 * entries of a folder, or everything below a folder. Adding and checking both go through
 * canonical_for_scope, so a path is compared in the same canonical form under which entries
 * joined. A path that cannot be canonicalised neither joins nor passes. Dropped paths reach the
 * scope through add_dropped_paths, which admits them only for kMainWindow.
 */
#include "shell/file_scope.hpp"

#include "shell/capability.hpp"

namespace shell {

namespace fs = std::filesystem;

void add_dropped_paths(FileScope& scope, std::string_view window_label, const std::vector<std::string>& paths) {
  if (window_label != kMainWindow) return;
  for (const auto& path : paths) {
    std::error_code ec;
    // A path whose type cannot be read (ec set) is treated as not a folder and joins as a single
    // exact path; a folder joins with everything below it.
    if (fs::is_directory(path, ec)) scope.allow_directory(path, true);
    else scope.allow_path(path);
  }
}

std::string forbidden_path(std::string_view path) { return "forbidden path: " + std::string(path); }

fs::path canonical_for_scope(std::string_view path, bool follow_last) {
  fs::path p(path);
  // Every refused input gives an empty path, which each caller takes as refusal.
  if (path.empty() || !p.is_absolute() || path.find('\0') != std::string_view::npos) return {};
  std::error_code ec;
  fs::path name = p.filename();
  // Without follow_last only the parent is resolved and the last name is appended as written, so
  // /a/link stays the link itself; a trailing ".", ".." or an empty name (a path ending in a
  // separator) still needs full resolution.
  bool keep_last = !follow_last && !name.empty() && name != "." && name != "..";
  fs::path canonical = fs::weakly_canonical(keep_last ? p.parent_path() : p, ec);
  if (ec) return {};
  if (keep_last) canonical /= name;
  return canonical.lexically_normal();
}

void FileScope::allow_path(const fs::path& path) {
  auto canonical = canonical_for_scope(path.string());
  if (canonical.empty()) return;
  std::lock_guard lock(mutex_);
  // Entries are never deduplicated; covers stops at the first match, so a repeat only lengthens
  // the scan.
  entries_.push_back({canonical, Entry::Kind::Exact});
}

void FileScope::allow_directory(const fs::path& path, bool recursive) {
  auto canonical = canonical_for_scope(path.string());
  if (canonical.empty()) return;
  std::lock_guard lock(mutex_);
  // A folder gets two entries because neither Children nor Tree matches the folder path itself.
  entries_.push_back({canonical, Entry::Kind::Exact});
  entries_.push_back({canonical, recursive ? Entry::Kind::Tree : Entry::Kind::Children});
}

bool FileScope::allows(std::string_view path) const { return resolve(path, true).has_value(); }

std::optional<fs::path> FileScope::resolve(std::string_view path, bool follow_last) const {
  auto canonical = canonical_for_scope(path, follow_last);
  if (canonical.empty() || !covers(canonical)) return std::nullopt;
  return canonical;
}

bool FileScope::covers(const fs::path& canonical) const {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    switch (entry.kind) {
      case Entry::Kind::Exact:
        if (canonical == entry.path) return true;
        break;
      case Entry::Kind::Children:
        // Only direct entries: entry /d covers /d/f but not /d/x/f or /d.
        if (canonical.parent_path() == entry.path && canonical != entry.path) return true;
        break;
      case Entry::Kind::Tree: {
        // Below the entry: /d/x/f against /d gives x/f and passes; /e/f gives ../e/f and /d gives
        // ".", and both fail; an empty result means the paths cannot be related.
        auto rel = canonical.lexically_relative(entry.path);
        if (!rel.empty() && *rel.begin() != ".." && rel != ".") return true;
        break;
      }
    }
  }
  return false;
}

}  // namespace shell
