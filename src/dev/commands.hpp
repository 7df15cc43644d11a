// Command bodies of the developer console's access check. Safe from any thread.
#pragma once

#include "command/command.hpp"

namespace dev {

// "dev_check_access": true when verify_dev_access passes, false otherwise; never fails.
app::CommandResult dev_check_access(const app::Args& args, app::CommandContext& context);

}  // namespace dev
