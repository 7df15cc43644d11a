#include "shell/console_relay.hpp"

#include <cstdio>
#include <string>

#include "core/json.hpp"
#include "shell/console_line.hpp"
#include "shell/console_relay_script_source.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

constexpr const char* kChannel = "zizivido_console";

void on_console_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* window = static_cast<Window*>(self);
  if (!window->showing_local_page()) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* chars = jsc_value_to_string(value);
  const auto message = core::Json::parse(chars, nullptr, false);
  g_free(chars);
  if (!message.is_object()) return;
  const auto level = message.value("level", std::string("error"));
  const auto text = message.value("text", std::string());
  const std::string line = console_line(level, text);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void relay_console_messages(Window& window) {
  g_signal_connect(window.content(), (std::string("script-message-received::") + kChannel).c_str(),
                   G_CALLBACK(on_console_message), &window);
  webkit_user_content_manager_register_script_message_handler(window.content(), kChannel);
  window.add_local_page_script(std::string(kConsoleRelayScriptSource));
}

}  // namespace shell
