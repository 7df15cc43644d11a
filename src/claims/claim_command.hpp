// The command that claims court-record leads for the current tenant and tells the tenant's
// webhooks which leads were claimed. Each call is independent; safe to run any number at once.
#pragma once

#include "app/command.hpp"

namespace claims {

// `leadIds`: court-record lead ids. Answers the new claims, or an error text.
app::CommandResult claim_leads_command(const app::Args& args, app::CommandContext& context);

}  // namespace claims
