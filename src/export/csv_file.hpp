// The local file of a CSV export: the path is checked before any work, lines go through a
// buffer into a hidden file beside the target, and only a finished export renames it over
// the target, so a failed or refused export leaves the target as it was and no file
// behind. One thread uses an instance; not copyable.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace exports {

class CsvFile {
 public:
  // Refuses a path that is not absolute or names something other than a regular file,
  // then creates the hidden file in the target's folder (permissions as a new file gets,
  // or the target's own when it exists). The error is the text to answer.
  static std::expected<CsvFile, std::string> create(std::string_view path);

  CsvFile(CsvFile&& other) noexcept;
  CsvFile& operator=(CsvFile&&) = delete;
  CsvFile(const CsvFile&) = delete;
  ~CsvFile();  // removes the hidden file unless committed

  // Appends the line and a line feed; the buffer is written out once it is large.
  std::expected<void, std::string> write_line(std::string_view line);
  // The line builders' target: append a line here, then call end_line().
  std::string& buffer() { return buffer_; }
  std::expected<void, std::string> end_line();

  // Writes what is buffered, syncs and renames the file over the target.
  std::expected<void, std::string> commit();

 private:
  CsvFile(std::filesystem::path target, std::filesystem::path temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  std::expected<void, std::string> flush();
  std::string failure(int error) const;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace exports
