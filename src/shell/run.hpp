// The program from its entry to the end of its event loop: applies `.env`, registers the
// plugins (opener, dialog, fs, updater, process), the setup hook and the command handler,
// builds the application context on a thread with an 8 MiB stack and runs the shell.
// Called once, from main.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "shell/app_context.hpp"
#include "shell/shell.hpp"

namespace shell {

// What test tools replace; a default-constructed value runs the program as shipped.
struct RunOptions {
  std::function<std::expected<AppContext, std::string>()> build_context;
  CommandHandler command_handler;
  std::function<void(Shell&)> on_ready;
};

// The exit status; failures to start end the process with status 101.
int run(const RunOptions& options = {});

// The program's own context (the embedded interface and icon); the setting UPDATE_FEED_URL,
// when set, replaces the built-in update feed.
std::expected<AppContext, std::string> build_app_context();

// The command handler of the program: the command table, bodies on the shell's pool.
CommandHandler program_command_handler();

}  // namespace shell
