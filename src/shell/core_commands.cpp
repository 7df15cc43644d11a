/*
 * Serves the core families from one static table keyed "family|command". handle_core_command looks
 * the call up, validates its arguments against the entry's spec, then runs the body and resolves
 * with its result. Event registration and delivery go through the shell's EventHub; window queries
 * read the calling window's GTK window. Every lookup that reaches the body has passed check_args
 * first.
 */
#include "shell/core_commands.hpp"

#include <fmt/format.h>

#include <functional>
#include <map>

#include "command/args.hpp"
#include "command/check_args.hpp"
#include "shell/event_hub.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

using core::Json;
using Body = std::function<Json(Shell&, const app::Args&, const ShellCall&)>;

// Pairs the argument spec checked before the call with the body that computes the result.
struct CoreCommand {
  app::Command spec;  // name and arguments; the body below
  Body body;
};

// An argument spec whose check requires text and then the event-name alphabet, so bad names are
// rejected before any body runs.
app::ArgSpec event_name(std::string_view key) {
  return {key, [](const Json& v) -> core::reader::Result<void> {
            auto name = core::reader::text(v);
            if (!name) return std::unexpected(name.error());
            if (!is_valid_event_name(*name))
              return std::unexpected(
                  "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
            return {};
          }};
}

Json text(const std::string& s) { return Json(s); }

const std::map<std::string, CoreCommand, std::less<>>& table() {
  namespace arg = app::arg;
  // The transparent comparator std::less<> lets find() take the formatted key without converting
  // it again.
  static const std::map<std::string, CoreCommand, std::less<>> commands = {
      {"app|version", {{"version", app::Kind::Sync, {}, {}},
                       [](Shell& s, const app::Args&, const ShellCall&) { return text(s.context().version); }}},
      {"app|shell_version", {{"shell_version", app::Kind::Sync, {}, {}},
                             [](Shell&, const app::Args&, const ShellCall&) { return text(ZZ_SHELL_VERSION); }}},
      {"app|name", {{"name", app::Kind::Sync, {}, {}},
                    [](Shell& s, const app::Args&, const ShellCall&) { return text(s.context().product_name); }}},
      {"app|identifier", {{"identifier", app::Kind::Sync, {}, {}},
                          [](Shell& s, const app::Args&, const ShellCall&) { return text(s.context().identifier); }}},
      {"event|listen", {{"listen", app::Kind::Sync, {event_name("event"), arg::i64("handler")}, {}},
                        [](Shell& s, const app::Args& a, const ShellCall& c) {
                          // A second listen with the same handler id for the same window and event
                          // is absorbed by the hub's set; the id is echoed back as the result.
                          s.events().listen(c.window, a.text("event"), a.i64("handler"));
                          return Json(a.i64("handler"));
                        }}},
      {"event|unlisten", {{"unlisten", app::Kind::Sync, {event_name("event"), arg::i64("eventId")}, {}},
                          [](Shell& s, const app::Args& a, const ShellCall& c) {
                            s.events().unlisten(c.window, a.text("event"), a.i64("eventId"));
                            return Json(nullptr);
                          }}},
      {"event|emit", {{"emit", app::Kind::Sync, {event_name("event")}, {}},
                      [](Shell& s, const app::Args& a, const ShellCall&) {
                        // Calls deliver() directly rather than emit(), since the call already runs
                        // on the main thread and needs no posting.
                        s.events().deliver(a.text("event"), a.raw("payload"));
                        return Json(nullptr);
                      }}},
      {"event|emit_to", {{"emit_to", app::Kind::Sync, {arg::text("target"), event_name("event")}, {}},
                         [](Shell& s, const app::Args& a, const ShellCall&) {
                           // Only windows whose label equals `target` receive the event; if none
                           // match, nothing is delivered and the call still resolves null.
                           std::string target = a.text("target");
                           s.events().deliver(a.text("event"), a.raw("payload"), target);
                           return Json(nullptr);
                         }}},
      {"window|title", {{"title", app::Kind::Sync, {}, {}},
                        [](Shell&, const app::Args&, const ShellCall& c) {
                          // GTK returns null for a window without a title; the page then gets an
                          // empty string.
                          const char* title = gtk_window_get_title(c.window.gtk_window());
                          return text(title ? title : "");
                        }}},
  };
  return commands;
}

}  // namespace

// A false return leaves the call unanswered for another handler. Once the command is known, the
// call is always answered here, by a reject with the check's text or a resolve with the body's
// value.
bool handle_core_command(Shell& shell, std::string_view family, const ShellCall& call) {
  auto it = table().find(fmt::format("{}|{}", family, call.command));
  if (it == table().end()) return false;
  const auto& command = it->second;
  if (auto rejection = app::check_args(command.spec, call.args)) {
    call.responder->reject(*rejection);
    return true;
  }
  call.responder->resolve(command.body(shell, app::Args(call.args), call));
  return true;
}

}  // namespace shell
