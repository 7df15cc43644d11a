/*
 * Hooks a page channel named "zizivido_console" whose script forwards console messages as JSON;
 * each message is parsed, formatted by console_line and written to stderr at once.
 */
#include "shell/console_relay.hpp"

#include <cstdio>
#include <string>

#include "core/json.hpp"
#include "shell/console_line.hpp"
#include "shell/console_relay_script_source.hpp"
#include "shell/page_channel.hpp"

namespace shell {
namespace {

void on_console_message(Window&, const std::string& text) {
  // Parsed without exceptions, so malformed text yields a value that is not an object and the
  // message is dropped.
  const auto message = core::Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  // A missing level reads as "error" and a missing text as empty.
  const std::string line = console_line(message.value("level", std::string("error")), message.value("text", std::string()));
  std::fwrite(line.data(), 1, line.size(), stderr);
  // Flushed per message so a line reaches the log even if the program dies right after.
  std::fflush(stderr);
}

}  // namespace

void relay_console_messages(Window& window) {
  listen_to_page_channel(window, "zizivido_console", kConsoleRelayScriptSource, on_console_message);
}

}  // namespace shell
