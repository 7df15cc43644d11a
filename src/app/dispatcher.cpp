/*
 * Looks up the invocation's command by exact name, then runs it on the calling thread or posts it
 * to the worker pool. run() normalizes and checks the arguments, refuses a command that has no
 * handler, calls the handler with its own copy of the context, and passes whatever run_guarded
 * returns to answer on the invocation's responder.
 */
#include "app/dispatcher.hpp"

#include <fmt/format.h>

#include "app/command_table.hpp"
#include "command/check_args.hpp"

namespace app {

Dispatcher::Dispatcher(core::TaskPool& pool, CommandContext context)
    : pool_(pool), context_(context) {}

bool Dispatcher::dispatch(Invocation invocation) {
  const Command* command = find_command(invocation.name);
  if (!command) return false;
  if (command->kind == Kind::Sync) {
    run(*command, invocation);
  } else {
    // The task holds a raw pointer to this dispatcher and to the table entry, so both must outlive
    // it; the invocation is moved into the task.
    pool_.post([this, command, invocation = std::move(invocation)]() mutable { run(*command, invocation); });
  }
  return true;
}

void Dispatcher::run(const Command& command, Invocation& invocation) {
  answer(*invocation.responder, run_guarded([&]() -> CommandResult {
    // Normalizing comes first so check_args and the handler see the same normalized bytes.
    arg::normalize_bytes(command.args, invocation.args);
    if (auto rejection = check_args(command, invocation.args)) return std::unexpected(*rejection);
    if (!command.handler) return std::unexpected(fmt::format("{} is not available in this build", command.name));
    // Each run gets its own copy, so a handler that changes its context touches neither the stored
    // one nor concurrent runs.
    CommandContext context = context_;
    return command.handler(Args(invocation.args), context);
  }));
}

}  // namespace app
