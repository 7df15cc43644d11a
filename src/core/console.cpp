/*
 * Writes diagnostic lines to standard output or standard error, each with its newline in one
 * fwrite and flushed at once.
 */
#include "core/console.hpp"

#include <cstdio>
#include <string>

namespace core {
namespace {

void write_line(std::FILE* stream, std::string_view line) {
  // The newline is added to a copy so the line goes out in a single write.
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void print_line(std::string_view line) { write_line(stdout, line); }
void print_error_line(std::string_view line) { write_line(stderr, line); }

}  // namespace core
