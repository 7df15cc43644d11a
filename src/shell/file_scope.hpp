// The paths that the interface's file commands may reach: empty at start, then every path
// a dialog returned or the user dropped on a window. Paths are canonicalised (symlinks and
// ".." resolved) both when they join and when they are checked, so neither can step outside.
// Thread-safe: any thread may add and check.
#pragma once

#include <filesystem>
#include <mutex>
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

 private:
  struct Entry {
    std::filesystem::path path;  // canonical
    enum class Kind { Exact, Children, Tree } kind;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// "forbidden path: <path>".
std::string forbidden_path(std::string_view path);

// The canonical form used for matching: absolute, symlinks of the existing part resolved,
// "." and ".." removed. Empty for a relative or empty path.
std::filesystem::path canonical_for_scope(std::string_view path);

}  // namespace shell
