#include "app/dispatcher.hpp"

#include <fmt/format.h>

#include "app/command_table.hpp"

namespace app {

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

std::optional<std::string> check_args(const Command& command, const core::Json& args) {
  for (const auto& spec : command.args) {
    const core::Json* value = nullptr;
    if (args.is_object()) {
      auto it = args.find(spec.key);
      if (it != args.end()) value = &*it;
    }
    std::string detail;
    if (!value) {
      if (spec.optional) continue;
      detail = fmt::format("command {} missing required key {}", command.name, spec.key);
    } else if (auto ok = spec.check(*value); !ok) {
      detail = ok.error();
    } else {
      continue;
    }
    return fmt::format("invalid args `{}` for command `{}`: {}", spec.key, command.name, detail);
  }
  return std::nullopt;
}

Dispatcher::Dispatcher(core::TaskPool& pool, CommandContext context)
    : pool_(pool), context_(context) {}

bool Dispatcher::dispatch(Invocation invocation) {
  const Command* command = find_command(invocation.name);
  if (!command) return false;
  if (command->kind == Kind::Sync) {
    run(*command, invocation);
  } else {
    pool_.post([this, command, invocation = std::move(invocation)]() mutable { run(*command, invocation); });
  }
  return true;
}

void Dispatcher::run(const Command& command, Invocation& invocation) {
  answer(*invocation.responder, run_guarded([&]() -> CommandResult {
    arg::normalize_bytes(command.args, invocation.args);
    if (auto rejection = check_args(command, invocation.args)) return std::unexpected(*rejection);
    if (!command.handler) return std::unexpected(fmt::format("{} is not available in this build", command.name));
    CommandContext context = context_;
    return command.handler(Args(invocation.args), context);
  }));
}

CommandResult run_guarded(const std::function<CommandResult()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return std::unexpected(fmt::format("Internal error: {}", e.what()));
  } catch (...) {
    return std::unexpected(std::string("Internal error: unknown exception"));
  }
}

void answer(Responder& responder, const CommandResult& result) {
  try {
    if (result) responder.resolve(*result);
    else responder.reject(result.error());
  } catch (const std::exception& e) {
    // Writing the answer failed (out of memory, say); the page still hears once.
    responder.reject(fmt::format("Internal error: {}", e.what()));
  }
}

}  // namespace app
