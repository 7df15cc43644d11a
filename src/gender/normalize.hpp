// The one form in which names, country codes and genders are looked up and stored: trimmed
// of Unicode white space and upper-cased with the full case mapping. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace gender {

// `text` without white space at either end, in upper case ("  straße " gives "STRASSE").
// Invalid UTF-8 bytes become U+FFFD first.
std::string normalize(std::string_view text);

}  // namespace gender
