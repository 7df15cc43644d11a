/*
 * Validates and repairs UTF-8 with one sequence checker shared by is_valid_utf8 and to_valid_utf8.
 * Unicode white space is trimmed by matching a fixed list of its encodings at either end.
 * code_point_count counts the bytes that are not continuation bytes, so its result is a character
 * count only for valid input.
 */
#include "core/utf8.hpp"

namespace core {
namespace {

// Length of the valid sequence at `i`, or 0; `bad` is how many bytes to replace.
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // A bad lead byte is replaced alone. Each continuation byte that passes raises `bad`, so E2 82
  // followed by 'A' gets one U+FFFD for two bytes, and 'A' is then kept.
  bad = 1;
  if (c < 0x80) return 1;
  std::size_t need;
  // Only the first continuation byte has narrowed bounds: E0 and F0 refuse overlong forms, ED
  // refuses surrogates, and F4 refuses code points above U+10FFFF. C0, C1 and F5 and above are
  // never accepted as leads.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) need = 1;
  else if (c == 0xE0) { need = 2; lo = 0xA0; }
  else if (c == 0xED) { need = 2; hi = 0x9F; }
  else if (c >= 0xE1 && c <= 0xEF) need = 2;
  else if (c == 0xF0) { need = 3; lo = 0x90; }
  else if (c == 0xF4) { need = 3; hi = 0x8F; }
  else if (c >= 0xF1 && c <= 0xF3) need = 3;
  else return 0;
  for (std::size_t k = 1; k <= need; ++k) {
    // Input that ends inside a sequence is invalid, and `bad` then covers the bytes checked so
    // far.
    if (i + k >= s.size()) return 0;
    const unsigned char b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    bad = k + 1;
  }
  return need + 1;
}

// The encodings of the code points with the Unicode White_Space property.
constexpr std::string_view kWhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

std::size_t white_space_suffix(std::string_view s) {
  // Gives the size of the first entry that ends `s`; every entry is one whole encoding, so in
  // valid text that match is the last character itself.
  for (auto w : kWhiteSpace)
    if (s.ends_with(w)) return w.size();
  return 0;
}

}  // namespace

std::size_t leading_white_space_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c > 0x20 && c < 0x80) return 0;  // the common case: a printable ASCII character
  for (auto w : kWhiteSpace)
    if (s.starts_with(w)) return w.size();
  return 0;
}

std::string_view trim_white_space(std::string_view text) {
  while (std::size_t n = leading_white_space_length(text)) text.remove_prefix(n);
  while (std::size_t n = white_space_suffix(text)) text.remove_suffix(n);
  return text;
}

std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;  // every byte but continuation bytes
  return count;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t bad;
    std::size_t n = valid_sequence(bytes, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t bad;
    std::size_t n = valid_sequence(bytes, i, bad);
    if (n == 0) {
      // U+FFFD in UTF-8; `bad` decides how many input bytes this one replacement stands for.
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace core
