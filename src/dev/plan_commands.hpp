// The developer console's plan commands: list, show, create and edit subscription plans and
// put a tenant on one. Each passes the developer access check first. Safe to run any number
// at once.
#pragma once

#include "command/command.hpp"

namespace dev {

app::CommandResult dev_list_plans(const app::Args& args, app::CommandContext& context);
// `planId`; "Plan not found".
app::CommandResult dev_get_plan(const app::Args& args, app::CommandContext& context);
// `request` (DevCreatePlanRequest); answers the new plan.
app::CommandResult dev_create_plan(const app::Args& args, app::CommandContext& context);
// `request` (DevUpdatePlanRequest); answers the plan after the change.
app::CommandResult dev_update_plan(const app::Args& args, app::CommandContext& context);
// `request` (DevAssignPlanRequest); answers null.
app::CommandResult dev_assign_plan(const app::Args& args, app::CommandContext& context);

}  // namespace dev
