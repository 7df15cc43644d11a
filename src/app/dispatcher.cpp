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
    pool_.post([this, command, invocation = std::move(invocation)] { run(*command, invocation); });
  }
  return true;
}

void Dispatcher::run(const Command& command, const Invocation& invocation) {
  auto& responder = *invocation.responder;
  if (auto rejection = check_args(command, invocation.args)) {
    responder.reject(*rejection);
    return;
  }
  if (!command.handler) {
    responder.reject(fmt::format("{} is not available in this build", command.name));
    return;
  }
  CommandContext context = context_;
  CommandResult result;
  try {
    result = command.handler(Args(invocation.args), context);
  } catch (const std::exception& e) {
    // A body must answer with a value or a text; an escaped exception still answers once.
    result = std::unexpected(fmt::format("Internal error: {}", e.what()));
  }
  if (result) responder.resolve(*result);
  else responder.reject(result.error());
}

}  // namespace app
