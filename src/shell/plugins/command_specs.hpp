// Argument checks of shell commands, with the same texts as the program's commands.
// Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/args.hpp"

namespace shell {

// The rejection for `args` of `command`, or nullopt.
std::optional<std::string> check_shell_args(std::string_view command, const std::vector<app::ArgSpec>& specs,
                                            const core::Json& args);

// Bytes sent compactly or as a list of numbers; an object with optional members.
app::ArgSpec bytes_arg(std::string_view key);
app::ArgSpec opt_object_arg(std::string_view key);

}  // namespace shell
