// What a command may do to the running program besides answering: push events to the
// interface, and open a second window on an outside page (the sign-in). The window shell
// and the command harness each provide one.
// Every method may be called from any thread; events of one thread arrive in order. The
// window methods of this base open nothing, for handles that only carry events.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace app {

// Asked before every navigation of the window's page with its target address; false
// cancels it. The window owns the hook and drops it when it closes.
using NavigationHook = std::function<bool(std::string_view url)>;

// A window on an outside page: centred, of a fixed inner size, above the other windows and
// focused.
struct OutsideWindow {
  std::string label;
  std::string title;
  int width = 0, height = 0;  // logical pixels
  std::string url;
  NavigationHook navigation_hook;
};

struct OpenWindowError {
  bool already_open = false;  // a window with that label exists; nothing was opened
  std::string text;           // otherwise the shell's reason
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual void emit(std::string_view event, const core::Json& payload) = 0;

  virtual bool has_window(std::string_view) { return false; }
  // Opens the window and returns once it exists; its page loads on its own.
  virtual std::expected<void, OpenWindowError> open_window(OutsideWindow) {
    return std::unexpected(OpenWindowError{false, "this program opens no windows"});
  }
  // Closes the window of that label, if there is one.
  virtual void close_window(std::string_view) {}
  // Forgets the cookies and site data that outside pages left (sign-out and a failed
  // sign-in use it); off the window system's thread it returns once they are gone.
  virtual void clear_outside_data() {}
};

}  // namespace app
