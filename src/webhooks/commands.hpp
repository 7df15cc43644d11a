// The webhook commands of the interface: list, create, change, delete and test a tenant's
// webhooks, for admins of the current tenant only. Each call is independent; safe to run
// any number at once.
#pragma once

#include "command/command.hpp"

namespace webhooks {

app::CommandResult get_webhooks_command(const app::Args& args, app::CommandContext& context);
app::CommandResult create_webhook_command(const app::Args& args, app::CommandContext& context);
app::CommandResult update_webhook_command(const app::Args& args, app::CommandContext& context);
app::CommandResult delete_webhook_command(const app::Args& args, app::CommandContext& context);
app::CommandResult test_webhook_command(const app::Args& args, app::CommandContext& context);

}  // namespace webhooks
