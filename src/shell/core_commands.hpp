// The shell's own command families that this build serves: the application's identity
// ("app"), events ("event") and window queries ("window"). Main thread only.
#pragma once

#include <string_view>

#include "shell/plugin.hpp"

namespace shell {

// False when `family` is no core family or this build does not serve the command.
bool handle_core_command(Shell& shell, std::string_view family, const ShellCall& call);

}  // namespace shell
