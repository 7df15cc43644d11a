// The analytics commands of the interface: the dashboard bundle and one command per chart.
// Each needs a signed-in session but not who holds it: the results and their cache are the
// same for every tenant. Each call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace analytics {

app::CommandResult analytics_get_dashboard_bundle(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_case_status(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_top_plaintiffs(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_top_charges(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_case_types(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_filings_over_time_v2(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_filings_over_time(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_filings_by_court(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_filings_by_county(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_filings_by_type(const app::Args& args, app::CommandContext& context);
app::CommandResult analytics_get_summary(const app::Args& args, app::CommandContext& context);

}  // namespace analytics
