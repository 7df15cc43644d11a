// The text that crosses the command bridge: invocations from a page, answers and events
// to it. The page side is the injected bridge script. Pure; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace shell {

// One invocation as a page posts it: {"key": page key, "cmd": address, "args": {...}}.
struct BridgeRequest {
  std::string key;
  std::string cmd;
  core::Json args = core::Json::object();  // anything but an object reads as no arguments
};

// The request, or the shell's own refusal text when the message is not one. Byte values in
// the arguments are binary values (core/byte_json.hpp); the text is consumed.
std::expected<BridgeRequest, std::string> parse_bridge_request(std::string text);

// The answer a page's invocation resolves or rejects with: {"ok": value} or {"err": value},
// binary values in the compact form.
std::string answer_text(bool ok, const core::Json& value);

// The script that hands one event to a page's listeners.
std::string event_delivery_script(std::string_view event, const core::Json& payload);

// The bridge script for local pages, bound to this process's page key.
std::string bridge_script(std::string_view page_key);

}  // namespace shell
