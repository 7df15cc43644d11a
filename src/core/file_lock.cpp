/*
 * Opens a path and takes an exclusive flock on its descriptor; the object owns the descriptor
 * until its destructor closes it.
 */
#include "core/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace core {

std::expected<FileLock, std::error_code> FileLock::acquire(const std::filesystem::path& path, Wait wait,
                                                          Create create) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create == Create::Yes ? O_CREAT : 0), 0600);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
  // Wrapped before locking so every failure path below closes the descriptor.
  FileLock lock(fd);
  int rc;
  // A signal that interrupts a blocking wait leads to a retry.
  do rc = ::flock(fd, LOCK_EX | (wait == Wait::No ? LOCK_NB : 0));
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // EWOULDBLOCK is reported as EAGAIN so callers compare against one code.
    int error = errno == EWOULDBLOCK ? EAGAIN : errno;
    return std::unexpected(std::error_code(error, std::generic_category()));
  }
  return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  // The old descriptor goes to other, whose destructor then closes it.
  std::swap(fd_, other.fd_);
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace core
