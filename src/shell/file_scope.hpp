// The paths that the interface's file commands may reach: empty at start, then every path
// a dialog returned or the user dropped on a window. Paths are canonicalised (symlinks and
// ".." resolved) both when they join and when they are checked. A check only names the
// canonical path; the file work then opens exactly that path without following any link
// (shell/scoped_files.hpp), so a link swapped in after the check cannot lead outside.
// Thread-safe: any thread may add and check.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class FileScope {
 public:
  // A file (or a folder as a single path, without what it holds).
  void allow_path(const std::filesystem::path& path);
  // A folder and what it holds: everything below it when `recursive`, else its entries.
  void allow_directory(const std::filesystem::path& path, bool recursive);

  // Whether `path` (absolute) is inside the scope once canonicalised.
  bool allows(std::string_view path) const;

  // The canonical form of `path` when it is inside the scope, else nullopt. Without
  // `follow_last` a link in the last place stays itself (for lstat, remove, rename).
  std::optional<std::filesystem::path> resolve(std::string_view path, bool follow_last) const;

 private:
  bool covers(const std::filesystem::path& canonical) const;

  struct Entry {
    std::filesystem::path path;  // canonical
    enum class Kind { Exact, Children, Tree } kind;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Files dropped on a window: in the main window each joins the scope (a folder with
// everything below it); the sign-in window shows outside pages and adds nothing.
void add_dropped_paths(FileScope& scope, std::string_view window_label, const std::vector<std::string>& paths);

// "forbidden path: <path>".
std::string forbidden_path(std::string_view path);

// The canonical form used for matching: absolute, symlinks of the existing part resolved
// (but for the last component when not `follow_last`), "." and ".." removed. Empty for a
// relative or empty path, or one holding a NUL character.
std::filesystem::path canonical_for_scope(std::string_view path, bool follow_last = true);

}  // namespace shell
