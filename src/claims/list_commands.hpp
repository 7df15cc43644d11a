// The claimed-lead list commands of the interface: one page of the current tenant's claimed
// leads with their court records, the number and the ids of those that match the same
// filter, and the court-record ids of all of them. Read only; any member of the tenant, a
// viewer included, may call them. Each call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace claims {

app::CommandResult get_claimed_leads_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_claimed_leads_count_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_claimed_lead_ids_filtered_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_claimed_lead_ids_command(const app::Args& args, app::CommandContext& context);

}  // namespace claims
