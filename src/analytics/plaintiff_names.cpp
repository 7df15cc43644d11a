/*
 * Cleans plaintiff names so that variants of one party can be counted together. normalize_name
 * upper-cases with full Unicode mapping and turns punctuation into spaces. It then strips business
 * suffixes and squeezes whitespace, using words_of and join_words. is_valid_plaintiff looks for
 * government markers only as whole words, and title_case reshapes a name for display. The helpers
 * work on bytes, and is_word_byte treats every byte of a non-ASCII character as part of a word.
 */
#include "analytics/plaintiff_names.hpp"

#include <unicode/utf8.h>

#include <array>
#include <vector>

#include "core/unicode_case.hpp"

namespace analytics {
namespace {

constexpr std::array<std::string_view, 14> kSuffixes = {
    " LLC", " INC", " CORP", " CORPORATION", " LP", " LLP", " PA", " PC", " CO", " LTD",
    " INCORPORATED", " ASSOC", " ASSOCIATES", " PARTNERS"};

constexpr std::array<std::string_view, 7> kGovernmentMarkers = {
    "COMMONWEALTH", "PENNDOT", "DEPARTMENT OF", "DEPT OF", "CITY OF", "UNITED STATES", "USA"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    // Only non-empty runs are kept, so leading, trailing or repeated whitespace yields no empty
    // words.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string join_words(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // Searching resumes after the inserted text, so the replacement itself is never rescanned and
  // the loop ends even when `to` contains `from`.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Letters and digits, and every byte of a non-ASCII character, make words.
bool is_word_byte(char c) {
  auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool holds_as_words(std::string_view text, std::string_view marker) {
  // A match that fails the word test does not end the search: in "BUSAN USA" the hit at 1 follows
  // 'B' and is skipped, the one at 6 follows a space and ends the text, so the result is true.
  for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
    const bool starts = at == 0 || !is_word_byte(text[at - 1]);
    const std::size_t end = at + marker.size();
    const bool ends = end == text.size() || !is_word_byte(text[end]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

std::string normalize_name(std::string_view name) {
  // Upper-casing comes first, so the suffix and punctuation steps only see upper-case bytes; the
  // full mapping may change the byte length.
  std::string text = core::to_upper_full(name);
  for (char& c : text)
    if (c == ',' || c == '.' || c == ';' || c == ':' || c == '-') c = ' ';
  for (std::string_view suffix : kSuffixes) {
    // Example "SMITH & CO., INC." becomes "SMITH & CO   INC "; neither suffix is at the very end,
    // so the spaced forms below remove " INC " and then " CO ", and the words join to "SMITH &".
    if (text.ends_with(suffix)) text.resize(text.size() - suffix.size());
    // The form with a trailing space catches suffixes in the middle or followed by punctuation
    // that became a space.
    replace_all(text, std::string(suffix) + " ", " ");
  }
  std::vector<std::string> words;
  for (auto word : words_of(text)) words.emplace_back(word);
  return join_words(words);
}

bool is_valid_plaintiff(std::string_view name) {
  const std::string upper = core::to_upper_full(name);
  // The name is upper-cased here, so callers may pass any case; an empty result is rejected.
  if (upper.empty()) return false;
  for (std::string_view marker : kGovernmentMarkers)
    if (holds_as_words(upper, marker)) return false;
  return true;
}

std::string title_case(std::string_view name) {
  std::vector<std::string> words;
  for (auto word : words_of(name)) {
    std::int32_t first_end = 0;
    UChar32 c;
    // U8_NEXT advances first_end past one UTF-8 character, so a multi-byte first letter is
    // upper-cased whole; words are never empty, as words_of drops empty runs.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(word.data()), first_end, static_cast<std::int32_t>(word.size()), c);
    (void)c;
    // Example "o'BRIEN" becomes "O'brien".
    words.push_back(core::to_upper_full(word.substr(0, first_end)) + core::to_lower_full(word.substr(first_end)));
  }
  return join_words(words);
}

}  // namespace analytics
