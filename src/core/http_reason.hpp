// The standard reason phrases of HTTP status codes. Pure function; safe from any thread.
#pragma once

#include <string>

namespace core {

// "404 Not Found" style: the three-digit code, a blank and its standard phrase (the code
// alone when it has none).
std::string status_line_text(long status);

}  // namespace core
