// The file work of the interface's file commands, done on descriptors opened one path
// component at a time from "/" without following any link. The paths are the canonical
// forms that the file scope checked (shell/file_scope.hpp): they hold no link, so a link
// found on the way means the tree changed since the check, and the operation fails instead
// of leaving the scope. Failures read "failed to <what> <shown path>: <system message>".
// Plain functions; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "command/command.hpp"

namespace shell::scoped {

// A path as the scope checked it (canonical) and as the page sent it (for messages).
struct ScopedPath {
  std::filesystem::path real;
  std::string shown;
};

struct WriteMode {
  bool append = false;
  bool create_new = false;
};

// Each answers the value of its file command (bytes as the bridge sends them, a text,
// folder entries, file information, a boolean or null) or the failure text.
app::CommandResult read_file(const ScopedPath& path);
app::CommandResult read_text_file(const ScopedPath& path);
app::CommandResult write_file(const ScopedPath& path, std::string_view data, WriteMode mode);
app::CommandResult read_dir(const ScopedPath& path);
// The information of what `path` names; a path resolved without its last link gives the
// link's own (lstat).
app::CommandResult file_info(const ScopedPath& path);
app::CommandResult exists(const ScopedPath& path);
app::CommandResult make_folder(const ScopedPath& path, bool recursive);
app::CommandResult remove(const ScopedPath& path, bool recursive);
app::CommandResult rename(const ScopedPath& from, const ScopedPath& to);
app::CommandResult copy_file(const ScopedPath& from, const ScopedPath& to);
app::CommandResult truncate(const ScopedPath& path, std::uint64_t length);

}  // namespace shell::scoped
