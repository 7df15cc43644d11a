// Reading the CSV files the exports write, for tests: the lines of a file and the cells of
// a line. Pure functions.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The file's lines without their line feeds.
std::vector<std::string> file_lines(const std::filesystem::path& path);

// The cells of a line, quotes kept: a quote toggles quoting, so doubled quotes and ="digits"
// cells stay whole and a comma inside quotes splits nothing.
std::vector<std::string> csv_cells(const std::string& line);

}  // namespace testing_support
