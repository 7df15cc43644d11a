// Lower-case mapping of UTF-8 text by Unicode code point (the C library's Unicode tables).
// Pure function; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Each code point replaced by its simple lower-case mapping; invalid bytes are kept as they are.
std::string to_lower_unicode(std::string_view text);

}  // namespace core
