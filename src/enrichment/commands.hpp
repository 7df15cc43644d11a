// The enrichment commands of the claimed-lead pages: one lead (claimedLeadId, provider) and
// a list one lead after another (claimedLeadIds, provider). Not for viewers.
#pragma once

#include "app/command.hpp"

namespace enrichment {

app::CommandResult enrich_lead_command(const app::Args& args, app::CommandContext& context);
app::CommandResult enrich_leads_bulk_command(const app::Args& args, app::CommandContext& context);

}  // namespace enrichment
