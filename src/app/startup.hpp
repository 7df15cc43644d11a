// The setup hook: connects every store and service in a fixed order, printing one line per
// step, and builds the application state. Runs once, on the main thread, before any
// command is dispatched. Essential resources that fail end the process.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "command/app_handle.hpp"
#include "command/app_state.hpp"

namespace app {

struct SetupOptions {
  // How often the token refresh task looks at the session (test tools shorten it).
  std::chrono::milliseconds refresh_interval = std::chrono::seconds(30);
};

// `handle` lives as long as the process: the token refresh task keeps it.
std::unique_ptr<AppState> run_setup_hook(AppHandle& handle, const SetupOptions& options = {});

// Writes "<message>: <detail>" to standard error and ends the process with status 1.
[[noreturn]] void end_startup(std::string_view message, std::string_view detail);

}  // namespace app
