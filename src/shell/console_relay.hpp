// Writes the console warnings and errors of a window's local pages to the program's standard
// error, one `console_line` each, so that failures of the interface reach the program's log.
// Messages from pages that are not the program's own are dropped. Main thread only.
#pragma once

namespace shell {

class Window;

void relay_console_messages(Window& window);

}  // namespace shell
