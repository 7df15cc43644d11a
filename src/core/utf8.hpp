// UTF-8 checks for text that comes from the operating system (paths, environment).
#pragma once

#include <string>
#include <string_view>

namespace core {

bool is_valid_utf8(std::string_view bytes);

// Every invalid byte sequence replaced by U+FFFD, one per maximal invalid prefix.
std::string to_valid_utf8(std::string_view bytes);

// `text` (valid UTF-8) without the Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// The byte length of the one Unicode white-space character at the start of `text`, or 0.
std::size_t leading_white_space_length(std::string_view text);

// How many code points `text` (valid UTF-8) holds: its length in characters, not bytes.
std::size_t code_point_count(std::string_view text);

}  // namespace core
