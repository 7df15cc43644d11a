// Full Unicode case mapping of UTF-8 text (ICU's root locale), where one character may map
// to several ("ß" upper-cases to "SS"). Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Invalid UTF-8 bytes become U+FFFD.
std::string to_lower_full(std::string_view text);
std::string to_upper_full(std::string_view text);

// `text` with its first code point upper-cased (full mapping) and the rest unchanged.
std::string upper_first(std::string_view text);

}  // namespace core
