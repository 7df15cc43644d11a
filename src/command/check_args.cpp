/*
 * Checks an invocation's arguments against a command's specs in table order, stopping at the first
 * missing required key or refused value.
 */
#include "command/check_args.hpp"

#include <fmt/format.h>

namespace app {

std::optional<std::string> check_args(const Command& command, const core::Json& args) {
  for (const auto& spec : command.args) {
    const core::Json* value = nullptr;
    // Arguments that are not an object leave every key missing, so only optional specs pass.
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

}  // namespace app
