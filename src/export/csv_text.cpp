/*
 * Produces one escaped CSV cell: append_collapsed appends the value with white-space runs reduced,
 * then append_csv_escaped rewrites only that appended part, adding a "'" before formula-like text
 * and quoting where needed.
 */
#include "export/csv_text.hpp"

#include "core/utf8.hpp"

namespace exports {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits and an optional fraction: "-5", "+12", "3.25", "-.5".
bool is_plain_number(std::string_view s) {
  // Digits on both sides of the point count together, so "5." and "-.5" pass but "-", "." and
  // "1e5" do not.
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  std::size_t digits = 0;
  for (; i < s.size() && is_digit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && is_digit(s[i]); ++i) ++digits;
  return digits > 0 && i == s.size();
}

bool starts_like_formula(std::string_view s) {
  if (s.empty()) return false;
  const char c = s[0];
  return (c == '=' || c == '+' || c == '-' || c == '@') && !is_plain_number(s);
}

// Excludes the blank and every byte from 0x80 up, whether char is signed or not, so UTF-8 text
// takes the slower path below.
bool is_printable_ascii(char c) { return c > 0x20 && c < 0x7F; }

// The value with white-space runs made one blank and its ends trimmed, appended to `out`.
void append_collapsed(std::string& out, std::string_view value) {
  bool pending_blank = false;
  bool any = false;
  for (std::size_t i = 0; i < value.size();) {
    // A run of printable ASCII holds no white space: copied whole.
    std::size_t end = i;
    while (end < value.size() && is_printable_ascii(value[end])) ++end;
    if (end > i) {
      if (pending_blank) out += ' ';
      pending_blank = false;
      any = true;
      out.append(value.substr(i, end - i));
      i = end;
      continue;
    }
    if (std::size_t n = core::leading_white_space_length(value.substr(i))) {
      // A blank is owed only after some text and written only before the next text, so leading and
      // trailing white space vanish: "  a \t b  " gives "a b".
      pending_blank = any;
      i += n;
      continue;
    }
    if (pending_blank) out += ' ';
    pending_blank = false;
    any = true;
    out += value[i++];
  }
}

}  // namespace

void append_csv_escaped(std::string& out, std::string_view value) {
  const std::size_t start = out.size();
  append_collapsed(out, value);
  std::string_view cell = std::string_view(out).substr(start);
  if (starts_like_formula(cell)) {
    out.insert(start, 1, '\'');
    // Taken again because the insert may move out's storage. Example "=5": not a plain number, so
    // it becomes "'=5".
    cell = std::string_view(out).substr(start);
  }
  if (cell.find_first_of(",\"\n") == std::string_view::npos) return;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  // Only the appended part is replaced: He said "hi", ok becomes "He said ""hi"", ok".
  out.replace(start, std::string::npos, quoted);
}

void append_csv_names(std::string& out, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    out += ',';
    append_csv_escaped(out, name);
  }
}

std::string csv_escape(std::string_view value) {
  std::string out;
  append_csv_escaped(out, value);
  return out;
}

}  // namespace exports
