/*
 * Converts UTF-8 to ICU strings, applies ICU's root-locale case mapping and converts the result
 * back; upper_first maps only the first code point.
 */
#include "core/unicode_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace core {
namespace {

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::string to_lower_full(std::string_view text) { return to_utf8(from_utf8(text).toLower(icu::Locale::getRoot())); }

std::string to_upper_full(std::string_view text) { return to_utf8(from_utf8(text).toUpper(icu::Locale::getRoot())); }

std::string upper_first(std::string_view text) {
  if (text.empty()) return {};
  int32_t end = 0;
  UChar32 c;
  // U8_NEXT moves `end` past one code point, or at least one byte of an invalid one. For "ßa"
  // `end` becomes 2, so the result is "SSa".
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), end, static_cast<int32_t>(text.size()), c);
  (void)c;
  return to_upper_full(text.substr(0, end)) + std::string(text.substr(end));
}

}  // namespace core
