/*
 * Splits the export CSV files into lines and splits lines into cells without unquoting anything.
 */
#include "support/csv_cells.hpp"

#include <fstream>

namespace testing_support {

std::vector<std::string> file_lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  // getline strips only the line feed, so a carriage return before it stays at the end of the
  // line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> csv_cells(const std::string& line) {
  // Starts with one empty cell, so "" gives one empty cell and "a," gives "a" and "".
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace testing_support
