/*
 * Lower-cases UTF-8 text one code point at a time: decode reads a sequence, lower maps it with
 * towlower_l under the C.UTF-8 locale, and encode writes the result back. Bytes that do not form a
 * valid sequence are copied unchanged.
 */
#include "core/lower_case.hpp"

#include <locale.h>
#include <wctype.h>

namespace core {
namespace {

locale_t unicode_locale() {
  // Made once and shared by every call. Without that locale, newlocale gives 0 and lower falls
  // back to ASCII A–Z.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// The code point at `i` and its length in bytes, or length 0 for an invalid sequence.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return {c, 1};
  std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (length == 0 || i + length > s.size()) return {0, 0};
  // Keeps the lead byte's payload bits. For example, length 2 gives the mask 0x7F >> 2 = 0x1F.
  char32_t cp = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms (C0 80 decodes to 0, but two bytes must give at least 0x80), surrogates
  // and values past 0x10FFFF.
  if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, length};
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t lower(char32_t cp) {
  if (locale_t locale = unicode_locale())
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), locale));
  return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
}

}  // namespace

std::string to_lower_unicode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto [cp, length] = decode(text, i);
    if (length == 0) {
      // A bad byte is copied alone, so decoding resumes at the very next byte.
      out += text[i++];
      continue;
    }
    encode(lower(cp), out);
    i += length;
  }
  return out;
}

}  // namespace core
