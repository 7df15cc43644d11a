// Failure texts that quote what another party sent (a reply body, a parser's view of it)
// are stored in the database and answered to the interface: both need valid UTF-8 of a
// sound length. Pure function; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::size_t kMaxFailureChars = 2000;

// `text` with every invalid byte sequence as U+FFFD, cut after kMaxFailureChars characters
// with "..." appended when it was longer.
std::string failure_text(std::string_view text);

}  // namespace core
