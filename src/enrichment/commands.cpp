#include "enrichment/commands.hpp"

#include "app/app_state.hpp"
#include "enrichment/enrich_lead.hpp"

namespace enrichment {

app::CommandResult enrich_lead_command(const app::Args& args, app::CommandContext& context) {
  auto result = enrich_lead(*context.state->app_db, *context.state->leads_db, args.text("claimedLeadId"),
                            args.opt_text("provider"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

app::CommandResult enrich_leads_bulk_command(const app::Args& args, app::CommandContext& context) {
  auto result = enrich_leads_bulk(*context.state->app_db, *context.state->leads_db, args.text_list("claimedLeadIds"),
                                  args.opt_text("provider"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

}  // namespace enrichment
