// The line that a page's console message becomes on the program's standard error. Plain C++,
// callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// "[console] warning: text" for level "warn", "[console] error: text" for "error" (any other
// level reads as error). The text's further lines are indented by two blanks and its other
// control characters become "?", so that a page cannot write lines that look like the
// program's own. Ends with a line break.
std::string console_line(std::string_view level, std::string_view text);

}  // namespace shell
