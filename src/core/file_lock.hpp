// An exclusive advisory lock (flock) on a file or a folder, held while the object lives.
// Other processes, and other FileLock objects of this one, that lock the same path wait or
// fail.
// Move-only; one thread uses an object.
#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

namespace core {

class FileLock {
 public:
  enum class Wait { Yes, No };
  enum class Create { Yes, No };

  // Opens and locks `path` (a link there is not followed); with Create::Yes a missing one
  // is made as an empty file of mode 0600. With Wait::No a lock held elsewhere fails at
  // once with std::errc::resource_unavailable_try_again.
  static std::expected<FileLock, std::error_code> acquire(const std::filesystem::path& path, Wait wait,
                                                          Create create = Create::No);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace core
