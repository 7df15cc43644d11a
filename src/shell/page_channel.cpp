/*
 * Routes one script-message channel of a window to a plain callback through a heap-held Listener.
 * The signal handler filters out messages from non-local pages and non-string values, then passes
 * a copy of the text on. The Listener is deleted by the handler's destroy notify when the handler
 * goes away.
 */
#include "shell/page_channel.hpp"

#include "shell/window.hpp"

namespace shell {
namespace {

struct Listener {
  Window* window;
  PageText on_text;
};

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto* listener = static_cast<const Listener*>(data);
  // The page's origin is checked before the value is read.
  if (!listener->window->showing_local_page()) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  // jsc_value_to_string returns newly allocated memory, so the text is copied and then freed.
  char* chars = jsc_value_to_string(value);
  const std::string text = chars;
  g_free(chars);
  listener->on_text(*listener->window, text);
}

void forget(gpointer data, GClosure*) { delete static_cast<Listener*>(data); }

}  // namespace

void listen_to_page_channel(Window& window, const std::string& channel, std::string_view script, PageText on_text) {
  g_signal_connect_data(window.content(), ("script-message-received::" + channel).c_str(), G_CALLBACK(on_message),
                        new Listener{&window, on_text}, forget, GConnectFlags{});
  webkit_user_content_manager_register_script_message_handler(window.content(), channel.c_str());
  window.add_local_page_script(std::string(script));
}

}  // namespace shell
