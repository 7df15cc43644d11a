// Diagnostic lines on standard output and standard error, each flushed at once so the two
// streams read in the order things happened. Safe from any thread; a line is written whole.
#pragma once

#include <string_view>

namespace core {

void print_line(std::string_view line);
void print_error_line(std::string_view line);

}  // namespace core
