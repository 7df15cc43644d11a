// The lead browsing commands of the interface: lead pages, all matching ids, one lead, its
// charges, hearings and docket entries, and the filter choices. Each needs a signed-in
// user but reads court records, which are the same for every tenant and role. Each call
// is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace leads {

app::CommandResult get_leads_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_lead_ids_filtered_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_lead_details_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_lead_charges_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_lead_events_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_docket_entries_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_filter_options_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_contextual_filter_options_command(const app::Args& args, app::CommandContext& context);

}  // namespace leads
