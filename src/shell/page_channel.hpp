// A message channel from a window's local pages to the shell: a script injected at document
// start posts text messages on it. Messages from pages that are not the program's own, and
// messages that are not text, are dropped. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace shell {

class Window;

using PageText = void (*)(Window& window, const std::string& text);

// Registers `channel` on the window, injects `script` into its local pages and hands each
// text that they post on it to `on_text`.
void listen_to_page_channel(Window& window, const std::string& channel, std::string_view script, PageText on_text);

}  // namespace shell
