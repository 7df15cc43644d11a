#include "shell/scoped_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <iterator>
#include <utility>
#include <vector>

#include "core/utf8.hpp"
#include "core/write_all.hpp"
#include "shell/bytes_codec.hpp"

namespace shell::scoped {
namespace {

namespace fs = std::filesystem;
using core::Json;
using Result = app::CommandResult;

// Owns one descriptor and closes it on destruction. Move assignment swaps the two descriptors, so
// the one this object held is closed when the moved-from object is destroyed.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

using Opened = std::expected<Fd, int>;  // the descriptor or errno

// Names the path by its shown form, not by its real one, and turns the errno into its
// generic-category message.
std::string failure(std::string_view what, const ScopedPath& path, int error) {
  return fmt::format("failed to {} {}: {}", what, path.shown, std::error_code(error, std::generic_category()).message());
}

Opened open_at(int dir, const char* name, int flags, mode_t mode = 0) {
  int fd;
  // Retries when interrupted by a signal. O_NOFOLLOW and O_CLOEXEC are added to every open made
  // here.
  do fd = ::openat(dir, name, flags | O_NOFOLLOW | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errno);
  return Fd(fd);
}

Opened open_root() { return open_at(AT_FDCWD, "/", O_PATH | O_DIRECTORY); }

// The folders of `path` from "/" down to its parent, none of them a link; with `create`,
// missing ones are made on the way.
Opened open_parent(const fs::path& path, bool create = false) {
  auto dir = open_root();
  const fs::path parent = path.parent_path();
  for (auto it = std::next(parent.begin()); dir && it != parent.end(); ++it) {
    auto next = open_at(dir->get(), it->c_str(), O_PATH | O_DIRECTORY);
    // With create, a missing folder is made and then reopened. EEXIST, as when the folder appears
    // meanwhile, also counts as success; the reopen still refuses a link.
    if (!next && next.error() == ENOENT && create &&
        (::mkdirat(dir->get(), it->c_str(), 0777) == 0 || errno == EEXIST))
      next = open_at(dir->get(), it->c_str(), O_PATH | O_DIRECTORY);
    dir = std::move(next);
  }
  return dir;
}

// A path ending in a separator has no file name. For example, "/a/b/" has parent "/a/b", and "."
// relative to that parent opens the folder itself.
std::string last_name(const fs::path& path) { return path.has_filename() ? path.filename().string() : "."; }

// `path` itself, opened with `flags` relative to its parent; a link in the last place is
// not followed (O_PATH opens the link itself, other flags fail with ELOOP).
Opened open_path(const fs::path& path, int flags, mode_t mode = 0) {
  // "/" has no parent to walk, so it is opened directly with the requested flags.
  if (path == path.root_path()) return open_at(AT_FDCWD, "/", flags);
  auto parent = open_parent(path);
  if (!parent) return parent;
  return open_at(parent->get(), last_name(path).c_str(), flags, mode);
}

// The whole content of an open file, or errno.
std::expected<std::string, int> read_all(int fd) {
  // Folders are refused with EISDIR before anything is read. Reading then goes on in 64 KiB pieces
  // until end of file and retries on EINTR.
  struct stat st{};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno);
  if (S_ISDIR(st.st_mode)) return std::unexpected(EISDIR);
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(errno);
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

std::expected<std::string, std::string> read_content(const ScopedPath& path) {
  auto fd = open_path(path.real, O_RDONLY);
  if (!fd) return std::unexpected(failure("read", path, fd.error()));
  auto content = read_all(fd->get());
  if (!content) return std::unexpected(failure("read", path, content.error()));
  return std::move(*content);
}

// Milliseconds since the epoch as a double; for example, 2 s and 500000000 ns give 2500.0.
double millis(const struct timespec& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_nsec / 1e6; }

// A listing of the open folder `fd` on a descriptor of its own (closedir closes that one).
DIR* open_listing(int fd) {
  // The duplicate is needed because fdopendir takes ownership of the descriptor it gets, and
  // closedir closes it. That leaves `fd` to its own Fd owner. On failure errno is preserved across
  // the close.
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return nullptr;
  DIR* listing = ::fdopendir(own);
  if (!listing) {
    int error = errno;
    ::close(own);
    errno = error;
  }
  return listing;
}

// Removes `name` in `dir` and, for a folder, everything below it; links are removed, never
// followed.
int remove_entry(int dir, const char* name) {
  // The entry is examined without following a link, so a link to a folder is unlinked, not
  // descended into. The child names are collected before anything is removed, so the listing is
  // not changed while it is being read. A child that vanished meanwhile (ENOENT) is skipped, and
  // the first other error stops the removal.
  struct stat st{};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(dir, name, 0) == 0 ? 0 : errno;
  auto folder = open_at(dir, name, O_RDONLY | O_DIRECTORY);
  if (!folder) return folder.error();
  DIR* listing = open_listing(folder->get());
  if (!listing) return errno;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(listing)) {
    std::string_view n = entry->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(listing);
  for (const auto& child : names)
    if (int error = remove_entry(folder->get(), child.c_str()); error != 0 && error != ENOENT) return error;
  return ::unlinkat(dir, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace

Result read_file(const ScopedPath& path) {
  auto content = read_content(path);
  if (!content) return std::unexpected(content.error());
  return bytes_value({reinterpret_cast<const std::uint8_t*>(content->data()), content->size()});
}

Result read_text_file(const ScopedPath& path) {
  auto content = read_content(path);
  if (!content) return std::unexpected(content.error());
  return Json(core::to_valid_utf8(*content));
}

Result write_file(const ScopedPath& path, std::string_view data, WriteMode mode) {
  // create_new adds O_EXCL, so an existing file fails with EEXIST, which is reported as "create".
  // Otherwise append writes at the end, and without it the file is truncated first.
  int flags = O_WRONLY | O_CREAT | (mode.create_new ? O_EXCL : 0) | (mode.append ? O_APPEND : O_TRUNC);
  auto fd = open_path(path.real, flags, 0666);
  if (!fd) return std::unexpected(failure(mode.create_new && fd.error() == EEXIST ? "create" : "write", path, fd.error()));
  if (!core::write_all(fd->get(), data)) return std::unexpected(failure("write", path, errno));
  return Json(nullptr);
}

Result read_dir(const ScopedPath& path) {
  auto fd = open_path(path.real, O_RDONLY | O_DIRECTORY);
  if (!fd) return std::unexpected(failure("read folder", path, fd.error()));
  DIR* listing = open_listing(fd->get());
  if (!listing) return std::unexpected(failure("read folder", path, errno));
  Json entries = Json::array();
  while (dirent* entry = ::readdir(listing)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat own{}, target{};
    // `link` describes the entry itself and `known` its target. A dangling link therefore has
    // isSymlink true and both isDirectory and isFile false.
    bool link = ::fstatat(fd->get(), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    bool known = ::fstatat(fd->get(), entry->d_name, &target, 0) == 0;
    entries.push_back({{"name", core::to_valid_utf8(name)},
                       {"isDirectory", known && S_ISDIR(target.st_mode)},
                       {"isFile", known && S_ISREG(target.st_mode)},
                       {"isSymlink", link}});
  }
  ::closedir(listing);
  return entries;
}

Result file_info(const ScopedPath& path) {
  // O_PATH on the last name opens a link as itself, so the fields describe the link rather than
  // its target. The errno comes from fstat when the open succeeded and from the open otherwise.
  auto fd = open_path(path.real, O_PATH);
  struct stat st{};
  if (!fd || ::fstat(fd->get(), &st) != 0) return std::unexpected(failure("stat", path, fd ? errno : fd.error()));
  return Json{{"isFile", S_ISREG(st.st_mode)},
              {"isDirectory", S_ISDIR(st.st_mode)},
              {"isSymlink", S_ISLNK(st.st_mode)},
              {"size", st.st_size},
              {"mtime", millis(st.st_mtim)},
              {"atime", millis(st.st_atim)},
              {"birthtime", nullptr},
              {"readonly", (st.st_mode & S_IWUSR) == 0},
              {"mode", st.st_mode},
              {"uid", st.st_uid},
              {"gid", st.st_gid}};
}

// True when the path can be opened at all; a dangling link in the last place still counts, and any
// failure gives false.
Result exists(const ScopedPath& path) { return Json(open_path(path.real, O_PATH).has_value()); }

Result make_folder(const ScopedPath& path, bool recursive) {
  auto parent = open_parent(path.real, recursive);
  if (!parent) return std::unexpected(failure("create folder", path, parent.error()));
  // With recursive, an existing entry is not an error at this point. The check below then fails
  // with EEXIST if what is there is not a folder, or is a link.
  if (::mkdirat(parent->get(), last_name(path.real).c_str(), 0777) != 0 && !(recursive && errno == EEXIST))
    return std::unexpected(failure("create folder", path, errno));
  if (recursive && !open_path(path.real, O_PATH | O_DIRECTORY))
    return std::unexpected(failure("create folder", path, EEXIST));
  return Json(nullptr);
}

Result remove(const ScopedPath& path, bool recursive) {
  auto parent = open_parent(path.real);
  // A missing parent is kept as the error, so the recursive case can still turn ENOENT into
  // success.
  int error = parent ? 0 : parent.error();
  const std::string name = last_name(path.real);
  if (parent) {
    struct stat st{};
    // Without recursive, folders are removed with AT_REMOVEDIR, so a folder that is not empty
    // fails.
    if (::fstatat(parent->get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) error = errno;
    else if (recursive) error = remove_entry(parent->get(), name.c_str());
    else if (::unlinkat(parent->get(), name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) error = errno;
  }
  if (error == ENOENT && recursive) error = 0;  // nothing there is nothing to remove
  if (error != 0) return std::unexpected(failure("remove", path, error));
  return Json(nullptr);
}

Result rename(const ScopedPath& from, const ScopedPath& to) {
  auto from_dir = open_parent(from.real);
  auto to_dir = open_parent(to.real);
  // The source's parent is checked first. Every failure is reported under the source path, even
  // one that came from the target's folder.
  int error = !from_dir ? from_dir.error() : !to_dir ? to_dir.error() : 0;
  if (error == 0 && ::renameat(from_dir->get(), last_name(from.real).c_str(), to_dir->get(),
                               last_name(to.real).c_str()) != 0)
    error = errno;
  if (error != 0) return std::unexpected(failure("rename", from, error));
  return Json(nullptr);
}

// Only regular files are copied: a folder gives EISDIR and anything else EINVAL. The whole content
// is held in memory. fchmod sets the source's permission bits after opening, because the creation
// mode is reduced by the umask and an existing target keeps its old mode.
Result copy_file(const ScopedPath& from, const ScopedPath& to) {
  auto source = open_path(from.real, O_RDONLY);
  if (!source) return std::unexpected(failure("copy", from, source.error()));
  struct stat st{};
  if (::fstat(source->get(), &st) != 0) return std::unexpected(failure("copy", from, errno));
  if (!S_ISREG(st.st_mode)) return std::unexpected(failure("copy", from, S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  auto content = read_all(source->get());
  if (!content) return std::unexpected(failure("copy", from, content.error()));
  auto target = open_path(to.real, O_WRONLY | O_CREAT | O_TRUNC, st.st_mode & 07777);
  if (!target) return std::unexpected(failure("copy", from, target.error()));
  if (::fchmod(target->get(), st.st_mode & 07777) != 0 || !core::write_all(target->get(), *content))
    return std::unexpected(failure("copy", from, errno));
  return Json(nullptr);
}

Result truncate(const ScopedPath& path, std::uint64_t length) {
  auto fd = open_path(path.real, O_WRONLY);
  if (!fd) return std::unexpected(failure("truncate", path, fd.error()));
  // The unsigned length is cast to off_t, and ftruncate either shortens the file or extends it
  // with zero bytes.
  if (::ftruncate(fd->get(), static_cast<off_t>(length)) != 0) return std::unexpected(failure("truncate", path, errno));
  return Json(nullptr);
}

}  // namespace shell::scoped
