/*
 * Cuts a court office text down to the office itself. An "MDJ-" office keeps everything before its
 * fourth hyphen. Any other office loses, from its end, the judge's full name and then each judge
 * word of three or more characters, then the text from a title onward, and last a trailing
 * hyphenated part holding a comma. Names match case-sensitively; titles ignore ASCII case.
 */
#include "export/court_office.hpp"

#include <algorithm>
#include <vector>

#include "core/utf8.hpp"

namespace exports {
namespace {

std::string trimmed(std::string_view s) { return std::string(core::trim_white_space(s)); }

std::string without_trailing(std::string s, char c) {
  while (!s.empty() && s.back() == c) s.pop_back();
  return s;
}

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The office code before the fourth hyphen of an "MDJ-" office, when it has four.
std::optional<std::string> office_code(const std::string& s) {
  if (!upper_ascii(s).starts_with("MDJ-")) return std::nullopt;
  std::size_t at = std::string::npos;
  // Example "MDJ-05-2-01-SMITH": the hyphens sit at 3, 6, 8 and 11, so the code is the first 11
  // characters, "MDJ-05-2-01". With fewer than four hyphens the general cleaning applies instead.
  for (int hyphens = 0; hyphens < 4; ++hyphens) {
    at = s.find('-', at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return std::nullopt;
  }
  return trimmed(std::string_view(s).substr(0, at));
}

// Removes "-<name>" or "<name>" (then trailing hyphens) from the end of s.
std::string without_name_suffix(std::string s, std::string_view name) {
  const std::string hyphenated = "-" + std::string(name);
  if (s.ends_with(hyphenated)) return trimmed(std::string_view(s).substr(0, s.size() - hyphenated.size()));
  // Here the name follows blanks or "- ": "Court 05-2-01 - Smith" loses "Smith", the trim leaves
  // "Court 05-2-01 -", and the hyphen and blank then go.
  if (s.ends_with(name)) return trimmed(without_trailing(trimmed(std::string_view(s).substr(0, s.size() - name.size())), '-'));
  return s;
}

std::vector<std::string> long_words(std::string_view judge) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (word.size() >= 3) words.push_back(word);
    word.clear();
  };
  for (char c : judge) {
    // Words shorter than three characters are dropped, so a judge "J. Smith" removes only "Smith".
    if (c == ' ' || c == ',' || c == '-') flush();
    else word += c;
  }
  flush();
  return words;
}

// The first match of `title` in s, ignoring ASCII letter case.
std::size_t find_title(const std::string& s, std::string_view title) {
  return upper_ascii(s).find(upper_ascii(title));
}

std::string without_title(std::string s, std::string_view title) {
  const std::size_t p = find_title(s, title);
  if (p == std::string::npos) return s;
  // A match inside a word counts as no title, and only the first match is looked at.
  if (p != 0 && s[p - 1] != ' ' && s[p - 1] != ',' && s[p - 1] != '-') return s;
  return trimmed(without_trailing(without_trailing(trimmed(std::string_view(s).substr(0, p)), ','), '-'));
}

}  // namespace

std::string clean_court_office(std::string_view court_office, const std::optional<std::string>& judge) {
  std::string s = trimmed(court_office);
  if (auto code = office_code(s)) return *code;

  const std::string j = trimmed(judge.value_or(""));
  if (!j.empty()) {
    s = without_name_suffix(s, j);
    for (const auto& word : long_words(j)) s = without_name_suffix(s, word);
  }
  for (std::string_view title : {"Honorable", "Hon.", "Judge"}) s = without_title(s, title);

  const std::size_t last_hyphen = s.rfind('-');
  // A comma after the last hyphen marks a "-Name, First" ending: "Court 12-3-04-Doe, Jane" becomes
  // "Court 12-3-04".
  if (s.find(',') != std::string::npos && last_hyphen != std::string::npos &&
      s.find(',', last_hyphen + 1) != std::string::npos)
    s = trimmed(std::string_view(s).substr(0, last_hyphen));
  return s;
}

}  // namespace exports
