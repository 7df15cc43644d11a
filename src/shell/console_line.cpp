/*
 * Builds the line one byte at a time: a line break becomes a break plus a two-blank indent, a tab
 * stays, other control bytes and DEL become "?".
 */
#include "shell/console_line.hpp"

namespace shell {

std::string console_line(std::string_view level, std::string_view text) {
  std::string line = level == "warn" ? "[console] warning: " : "[console] error: ";
  // Only a lower bound, since each line break adds two extra blanks.
  line.reserve(line.size() + text.size() + 1);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\n  ";
    } else if (c == '\t') {
      line += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      line += '?';
    } else {
      line += c;
    }
  }
  line += '\n';
  return line;
}

}  // namespace shell
