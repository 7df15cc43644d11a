// The dashboard's counters for the current tenant: its claimed leads, its metered usage
// today and this month, and its plan's limits beside them. Read only; a viewer may call it.
// Each call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace claims {

app::CommandResult get_dashboard_stats_command(const app::Args& args, app::CommandContext& context);

}  // namespace claims
