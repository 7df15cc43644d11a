// UTC time as the program writes it: RFC 3339 text with the offset +00:00, and the day and
// month texts that usage and day filters compare. Pure functions; safe from any thread.
#pragma once

#include <chrono>
#include <string>

namespace core {

using SystemTime = std::chrono::system_clock::time_point;

// "2025-03-01T12:34:56.5+00:00" style: fraction in 3, 6 or 9 digits, as few as hold it
// exactly, none when it is zero.
std::string format_rfc3339(SystemTime time);
std::string now_rfc3339();

// "%Y-%m-%d" and "%Y-%m" of the UTC time.
std::string utc_date(SystemTime time);
std::string utc_month(SystemTime time);

}  // namespace core
