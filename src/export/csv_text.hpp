// The CSV form of one value as every export writes it: white space collapsed, text that a
// spreadsheet would run as a formula defused, quotes where commas or quotes need them.
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exports {

// Runs of Unicode white space become one blank and the ends are trimmed; a value that then
// starts with "=", "+", "-" or "@" gets a leading "'" unless it is a plain number ("-5",
// "+1.25"); a value holding a comma, a double quote or a line feed is quoted with inner
// quotes doubled. An empty or all-blank value gives the empty text.
std::string csv_escape(std::string_view value);

// csv_escape(value) appended to `out`.
void append_csv_escaped(std::string& out, std::string_view value);

// "," and the escaped name, for each of `names`: the custom columns after a fixed header.
void append_csv_names(std::string& out, const std::vector<std::string>& names);

}  // namespace exports
