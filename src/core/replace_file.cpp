/*
 * Writes the bytes to a temporary file beside the target, sets its mode, syncs and closes it, then
 * renames it over the target and syncs the folder. A failure at any step removes the temporary
 * file.
 */
#include "core/replace_file.hpp"

#include "core/write_all.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace core {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Makes the rename itself durable; a folder that cannot be synced changes nothing.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::expected<void, std::error_code> replace_file(const std::filesystem::path& target,
                                                  std::string_view bytes, mode_t mode) {
  const auto folder = target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created 0600, so never readable by others
  if (fd < 0) return std::unexpected(last_error());
  // Stops at the first failing step, so errno still holds that step's error when last_error reads
  // it.
  bool ok = ::fchmod(fd, mode) == 0 && core::write_all(fd, bytes) && ::fsync(fd) == 0;
  std::error_code error = ok ? std::error_code{} : last_error();
  // A close error is kept only when nothing failed earlier, so the first error is the one
  // returned.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = last_error();
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = last_error();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return std::unexpected(error);
  }
  sync_folder(folder);
  return {};
}

}  // namespace core
