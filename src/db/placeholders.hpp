// Placeholder numbering for SQL built at run time. Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Every `?` with the digits right after it becomes $1, $2, .. in order of appearance.
// Quotes and comments are not recognised: a `?` inside a literal is numbered too.
std::string convert_placeholders(std::string_view sql);

// "$<i + 3>" for every i in [start, end): the id list that follows two fixed parameters.
std::vector<std::string> build_in_placeholders(std::size_t start, std::size_t end);

}  // namespace db
