// The enrichment commands of the claimed-lead pages: one lead (claimedLeadId, provider) and
// a list one lead after another (claimedLeadIds, provider), and a list as one paced batch
// that reports its progress in events. Not for viewers.
#pragma once

#include "command/command.hpp"

namespace enrichment {

app::CommandResult enrich_lead_command(const app::Args& args, app::CommandContext& context);
app::CommandResult enrich_leads_bulk_command(const app::Args& args, app::CommandContext& context);
// The batch's counts with an empty item list.
app::CommandResult enrich_leads_parallel_command(const app::Args& args, app::CommandContext& context);

}  // namespace enrichment
