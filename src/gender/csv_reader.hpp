// Streams the records of a CSV file (libcsv): comma-separated, fields optionally quoted with
// doubled quotes inside, line ends LF, CR or CRLF (also inside quoted fields), blank lines
// skipped. The first record is the header; every later one must have as many fields, and
// every field must be UTF-8. Reads a block at a time, never the whole file. Move-only; one
// thread uses a reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct csv_parser;

namespace gender {

using CsvRecord = std::vector<std::string>;

class CsvReader {
 public:
  // Opens the file; the error is the system's reason ("No such file or directory").
  static std::expected<CsvReader, std::string> open(const std::filesystem::path& path);

  CsvReader(CsvReader&&) noexcept;
  CsvReader& operator=(CsvReader&&) noexcept;
  ~CsvReader();

  // The next record after the header into `record` and true, false after the last one, or
  // the error text of a record that cannot be read (field count, UTF-8, a read failure).
  std::expected<bool, std::string> next(CsvRecord& record);

 private:
  struct State;
  explicit CsvReader(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace gender
