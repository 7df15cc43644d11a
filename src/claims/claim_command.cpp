/*
 * Claims leads for the session's editor and tenant within the plan limits, then tells the tenant's
 * webhooks what was inserted. claim_leads_command resolves the editor and tenant and passes them
 * to claim_and_notify. claim_and_notify claims through claim_within_limits and fires one
 * LeadClaimed event only when something was inserted. The answer is the inserted claims as JSON.
 */
#include "claims/claim_command.hpp"

#include "auth/editor_access.hpp"
#include "claims/claim.hpp"
#include "command/app_state.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace claims {

std::expected<std::vector<models::ClaimedLead>, std::string> claim_and_notify(const app::AppState& state,
                                                                              std::string_view tenant_id,
                                                                              std::string_view user_id,
                                                                              const std::vector<std::int64_t>& lead_ids) {
  auto claimed = claim_within_limits(*state.app_db, *state.leads_db, tenant_id, user_id, lead_ids);
  // An error or an empty result fires no webhook and is answered unchanged.
  if (!claimed || claimed->empty()) return claimed;

  // Only what was inserted: a lead that was held already, or has no court record, was not claimed.
  webhooks::LeadClaimedData data{.count = claimed->size(), .user_id = std::string(user_id)};
  // lead_ids and docket_numbers are filled in the same order, so index i of each names the same
  // claim.
  for (const auto& claim : *claimed) {
    data.lead_ids.push_back(claim.lead_id);
    data.docket_numbers.push_back(claim.docket_number);
  }
  state.webhook_dispatcher->trigger(*state.app_db, *state.keystore, tenant_id, webhooks::WebhookEvent::LeadClaimed,
                                    data);
  return claimed;
}

app::CommandResult claim_leads_command(const app::Args& args, app::CommandContext& context) {
  const app::AppState& state = *context.state;
  auto current = auth::get_current_editor_and_tenant(*state.app_db);
  if (!current) return std::unexpected(current.error());
  // current->second is the tenant and current->first the editor, hence their order in this call.
  auto claimed = claim_and_notify(state, current->second.id, current->first.id, args.i64_list("leadIds"));
  if (!claimed) return std::unexpected(claimed.error());
  return core::json_array(*claimed);
}

}  // namespace claims
