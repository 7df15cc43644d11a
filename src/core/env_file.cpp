/*
 * Finds the nearest .env upward from the working directory and applies its lines with setenv
 * without overwriting. parse_line trims a line, drops an "export " prefix, reads a name of
 * letters, underscores, digits and dots (no digit or dot first), then "=" and a bare,
 * single-quoted or double-quoted value. Lines before a malformed one stay applied.
 */
#include "core/env_file.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

namespace core {
namespace {

struct Entry {
  std::string name;
  std::string value;
};

std::string_view trim(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool is_name_char(char c, bool first) {
  bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return alpha || (!first && ((c >= '0' && c <= '9') || c == '.'));
}

// nullopt: malformed. An empty name: a blank or comment line.
std::optional<Entry> parse_line(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() == '#') return Entry{};
  if (line.starts_with("export ")) line = trim(line.substr(7));
  std::size_t i = 0;
  while (i < line.size() && is_name_char(line[i], i == 0)) ++i;
  if (i == 0) return std::nullopt;
  Entry entry{std::string(line.substr(0, i)), {}};
  std::string_view rest = trim(line.substr(i));
  if (rest.empty() || rest.front() != '=') return std::nullopt;
  rest = trim(rest.substr(1));
  if (rest.empty()) return entry;

  const char quote = rest.front();
  if (quote == '\'' || quote == '"') {
    std::size_t j = 1;
    for (; j < rest.size() && rest[j] != quote; ++j) {
      // Only double quotes read escapes: \n and \t become newline and tab, and any other escaped
      // character stands for itself, so \" keeps a quote inside.
      if (quote == '"' && rest[j] == '\\' && j + 1 < rest.size()) {
        char next = rest[++j];
        entry.value += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      } else {
        entry.value += rest[j];
      }
    }
    if (j >= rest.size()) return std::nullopt;  // unterminated quote
    std::string_view after = trim(rest.substr(j + 1));
    if (!after.empty() && after.front() != '#') return std::nullopt;
    return entry;
  }
  // In a bare value only " #" starts a comment: a=b#c keeps b#c, while a=b #c gives b.
  auto comment = rest.find(" #");
  entry.value = std::string(trim(rest.substr(0, comment)));
  return entry;
}

}  // namespace

std::optional<std::filesystem::path> find_env_file(const std::filesystem::path& start) {
  std::error_code ec;
  for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
    auto candidate = dir / ".env";
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    // At the root parent_path gives back the same path, so the loop stops there.
    if (dir == dir.parent_path()) break;
  }
  return std::nullopt;
}

void apply_env_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // A missing or unreadable file fails the stream and ends the loop at once.
  while (in && std::getline(in, line)) {
    auto entry = parse_line(line);
    if (!entry) return;
    if (entry->name.empty()) continue;
    setenv(entry->name.c_str(), entry->value.c_str(), /*overwrite=*/0);
  }
}

void load_dotenv() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return;
  if (auto file = find_env_file(cwd)) apply_env_file(*file);
}

}  // namespace core
