// The event channel to the pages: emit() from any thread; each event reaches, in emit
// order, every local page that listens to its name. Registrations are kept per window and
// dropped when its page changes. All but emit() run on the main thread.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "command/app_handle.hpp"
#include "core/json.hpp"

namespace shell {

class Shell;
class Window;

class EventHub : public app::AppHandle {
 public:
  explicit EventHub(Shell& shell) : shell_(shell) {}

  void emit(std::string_view event, const core::Json& payload) override;

  void listen(Window& window, const std::string& event, long handler);
  void unlisten(Window& window, const std::string& event, long handler);
  void forget(Window& window);

  // Hands the event to the listening local pages (of the window labelled `target` only,
  // when given).
  void deliver(std::string_view event, const core::Json& payload, std::optional<std::string_view> target = {});

 private:
  Shell& shell_;
  // window -> event name -> handler ids
  std::map<Window*, std::map<std::string, std::set<long>, std::less<>>> listeners_;
};

// Event names are letters, digits, "-", "/", ":" and "_".
bool is_valid_event_name(std::string_view name);

}  // namespace shell
