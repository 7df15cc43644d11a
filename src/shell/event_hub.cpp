/*
 * Keeps, for each window, the event names and handler ids its page listens to, and runs a delivery
 * script in every matching window. emit() copies its event and payload into a task posted to the
 * main thread; listen, unlisten, forget and deliver touch the map directly and so must run there.
 */
#include "shell/event_hub.hpp"

#include "shell/bridge_message.hpp"
#include "shell/main_queue.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace shell {

// Rejects the empty name; e.g. "app:ready" passes, "app ready" fails on the blank.
bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void EventHub::emit(std::string_view event, const core::Json& payload) {
  // The event is copied into an owned string because the caller's view may be gone when the posted
  // task runs.
  post_to_main([this, event = std::string(event), payload] { deliver(event, payload); });
}

void EventHub::listen(Window& window, const std::string& event, long handler) {
  // Creates the window and event entries on demand; the set makes a repeated handler id a no-op.
  listeners_[&window][event].insert(handler);
}

void EventHub::unlisten(Window& window, const std::string& event, long handler) {
  auto w = listeners_.find(&window);
  if (w == listeners_.end()) return;
  auto e = w->second.find(event);
  if (e == w->second.end()) return;
  e->second.erase(handler);
  // An event with no handlers left is erased so deliver() stops reaching that window for it; the
  // window's entry itself stays until forget().
  if (e->second.empty()) w->second.erase(e);
}

// Must be called before a Window is destroyed or its page changes, since the map keys are raw
// pointers.
void EventHub::forget(Window& window) { listeners_.erase(&window); }

void EventHub::deliver(std::string_view event, const core::Json& payload, std::optional<std::string_view> target) {
  std::string script;
  for (auto& [window, events] : listeners_) {
    if (target && window->label() != *target) continue;
    // Windows not showing a local page are skipped even if they registered earlier.
    if (events.find(event) == events.end() || !window->showing_local_page()) continue;
    // The script is built at most once per call, and only if some window receives it.
    if (script.empty()) script = event_delivery_script(event, payload);
    webkit_web_view_evaluate_javascript(window->view(), script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace shell
