/*
 * Writes an export file in place: create checks the target and opens a new, uniquely named hidden
 * file in its folder, write_line and end_line fill a buffer written out a megabyte at a time, and
 * commit writes the rest, syncs, closes and renames the hidden file over the target. Until commit
 * succeeds, the destructor closes and deletes the hidden file.
 */
#include "export/csv_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "core/hmac_sha256.hpp"
#include "core/random_bytes.hpp"
#include "core/write_all.hpp"

namespace exports {
namespace {

// Written out once this much is buffered.
constexpr std::size_t kFlushBytes = 1 << 20;

}  // namespace

std::expected<CsvFile, std::string> CsvFile::create(std::string_view path) {
  const std::filesystem::path target(path);
  if (path.empty() || !target.is_absolute())
    return std::unexpected(fmt::format("Export path must be an absolute file path: {}", path));
  struct stat existing {};
  // lstat does not follow links, so a symbolic link at the path counts as not a regular file and
  // is refused.
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    return std::unexpected(fmt::format("Export path is not a regular file: {}", path));
  if (!exists && errno != ENOENT)
    return std::unexpected(fmt::format("Cannot write {}: {}", path, std::strerror(errno)));

  auto suffix = core::random_bytes(8);
  if (!suffix) return std::unexpected(fmt::format("Cannot write {}: {}", path, suffix.error()));
  // Same folder as the target, so the final rename stays within one file system.
  const std::filesystem::path temp =
      target.parent_path() / ("." + target.filename().string() + "." + core::hex_lower(*suffix) + ".part");
  // O_EXCL fails rather than reuse a name that already exists; a new file's permissions are 0666
  // less the umask.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(fmt::format("Cannot write {}: {}", path, std::strerror(errno)));
  CsvFile file(target, temp, fd);
  if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) return std::unexpected(file.failure(errno));
  return file;
}

CsvFile::CsvFile(CsvFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_),
      buffer_(std::move(other.buffer_)) {
  // The moved-from object no longer owns the descriptor or the hidden file, so its destructor
  // neither closes nor deletes them.
  other.fd_ = -1;
  other.temp_.clear();
}

CsvFile::~CsvFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

std::string CsvFile::failure(int error) const {
  return fmt::format("Cannot write {}: {}", target_.string(), std::strerror(error));
}

std::expected<void, std::string> CsvFile::flush() {
  if (!core::write_all(fd_, buffer_)) return std::unexpected(failure(errno));
  buffer_.clear();
  return {};
}

std::expected<void, std::string> CsvFile::end_line() {
  buffer_ += '\n';
  if (buffer_.size() < kFlushBytes) return {};
  return flush();
}

std::expected<void, std::string> CsvFile::write_line(std::string_view line) {
  buffer_ += line;
  return end_line();
}

std::expected<void, std::string> CsvFile::commit() {
  if (auto flushed = flush(); !flushed) return flushed;
  if (::fsync(fd_) != 0) return std::unexpected(failure(errno));
  const int closed = ::close(fd_);
  // Cleared before the result is checked so the destructor never closes the descriptor again; if
  // this or the rename fails, the destructor deletes the hidden file.
  fd_ = -1;
  if (closed != 0) return std::unexpected(failure(errno));
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return std::unexpected(failure(errno));
  temp_.clear();
  return {};
}

}  // namespace exports
