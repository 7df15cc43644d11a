// UTF-8 checks for text that comes from the operating system (paths, environment).
#pragma once

#include <string>
#include <string_view>

namespace core {

bool is_valid_utf8(std::string_view bytes);

// Every invalid byte sequence replaced by U+FFFD, one per maximal invalid prefix.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace core
