// The table of the 128 commands and exact-name lookup in it. Thread-safe after first use.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/command.hpp"

namespace app {

const std::vector<Command>& command_table();

// The command with exactly this name (bytes compared as they are), or null.
const Command* find_command(std::string_view name);

}  // namespace app
