// The check of an invocation's arguments against a command's ArgSpecs, in table order,
// with the rejection texts the interface shows. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "command/command.hpp"
#include "core/json.hpp"

namespace app {

// The rejection for an argument that is missing or cannot be decoded, or nullopt.
std::optional<std::string> check_args(const Command& command, const core::Json& args);

}  // namespace app
