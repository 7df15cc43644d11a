// The program from its entry to the end of its event loop: applies `.env`, registers the
// plugins (opener, dialog, fs, updater, process), the program's setup hook and command
// handler, builds the application context on a thread with an 8 MiB stack and runs the
// shell. Called once, from main (or a test tool) with the program of the top floor.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "command/program.hpp"
#include "shell/app_context.hpp"
#include "shell/shell.hpp"

namespace shell {

// What test tools replace; a default-constructed value runs `program` as it is.
struct RunOptions {
  std::function<std::expected<AppContext, std::string>()> build_context;
  CommandHandler command_handler;
  std::function<void(Shell&)> on_ready;
};

// The exit status; failures to start end the process with status 101.
int run(const app::Program& program, const RunOptions& options = {});

// The program's own context (the embedded interface and icon); the setting UPDATE_FEED_URL,
// when set, replaces the built-in update feed.
std::expected<AppContext, std::string> build_app_context();

// The command handler of `program`: its router, bodies on the shell's pool.
CommandHandler program_command_handler(const app::Program& program);

}  // namespace shell
