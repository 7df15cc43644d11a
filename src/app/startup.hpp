// The setup hook: connects every store and service in a fixed order, printing one line per
// step, and builds the application state. Runs once, on the main thread, before any
// command is dispatched. Essential resources that fail end the process.
#pragma once

#include <memory>
#include <string_view>

#include "app/app_state.hpp"

namespace app {

std::unique_ptr<AppState> run_setup_hook();

// Writes "<message>: <detail>" to standard error and ends the process with status 1.
[[noreturn]] void end_startup(std::string_view message, std::string_view detail);

}  // namespace app
