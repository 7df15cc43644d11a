/*
 * Parses page invocations with the byte-aware JSON reader, and writes answers, event scripts and
 * the bridge script as text.
 */
#include "shell/bridge_message.hpp"

#include "core/byte_json.hpp"
#include "shell/bridge_script_source.hpp"

namespace shell {

std::expected<BridgeRequest, std::string> parse_bridge_request(std::string text) {
  auto value = core::parse_with_bytes(std::move(text));
  if (!value) return std::unexpected("invalid bridge message: " + value.error());
  if (!value->is_object()) return std::unexpected("invalid bridge message");
  auto& object = *value;
  auto cmd = object.find("cmd");
  // Only the command is required. A missing or non-string key leaves the key empty, and args that
  // are not an object stay an empty object.
  if (cmd == object.end() || !cmd->is_string()) return std::unexpected("invalid bridge message: no command name");
  BridgeRequest request;
  request.cmd = cmd->get<std::string>();
  if (auto key = object.find("key"); key != object.end() && key->is_string()) request.key = key->get<std::string>();
  if (auto args = object.find("args"); args != object.end() && args->is_object()) request.args = std::move(*args);
  return request;
}

std::string answer_text(bool ok, const core::Json& value) {
  // Written around the value's own text: wrapping it in an object first would copy a whole
  // page of leads (or a file's bytes).
  std::string text = ok ? "{\"ok\":" : "{\"err\":";
  core::append_text_with_bytes(text, value);
  text += '}';
  return text;
}

std::string event_delivery_script(std::string_view event, const core::Json& payload) {
  // The listener object is checked first, so a page without it ignores the event. The name is
  // JSON-quoted, so any text becomes a valid literal.
  return "window.__ZIZIVIDO_IPC_EVENTS__&&window.__ZIZIVIDO_IPC_EVENTS__.deliver(" +
         core::to_text(core::Json(event)) + "," + core::to_text(payload) + ");";
}

std::string bridge_script(std::string_view page_key) {
  std::string script(kBridgeScriptSource);
  const std::string placeholder = "\"@PAGE_KEY@\"";
  auto at = script.find(placeholder);
  // Replaces only the first occurrence, quotes included, with the key as a JSON string; if the
  // placeholder is absent, the script comes back unchanged.
  if (at != std::string::npos) script.replace(at, placeholder.size(), core::to_text(core::Json(page_key)));
  return script;
}

}  // namespace shell
