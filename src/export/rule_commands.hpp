// The export-rule commands: list, create, update, toggle, reorder and delete the current
// tenant's rules (viewers only list them), and the rule test, which needs no session.
#pragma once

#include "command/command.hpp"

namespace exports {

app::CommandResult get_export_rules_command(const app::Args& args, app::CommandContext& context);
app::CommandResult create_export_rule_command(const app::Args& args, app::CommandContext& context);
app::CommandResult update_export_rule_command(const app::Args& args, app::CommandContext& context);
app::CommandResult toggle_export_rule_command(const app::Args& args, app::CommandContext& context);
app::CommandResult reorder_export_rules_command(const app::Args& args, app::CommandContext& context);
app::CommandResult delete_export_rule_command(const app::Args& args, app::CommandContext& context);
app::CommandResult test_export_rule_command(const app::Args& args, app::CommandContext& context);

}  // namespace exports
