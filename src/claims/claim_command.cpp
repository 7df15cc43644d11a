#include "claims/claim_command.hpp"

#include "app/app_state.hpp"
#include "auth/editor_access.hpp"
#include "claims/claim.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace claims {

app::CommandResult claim_leads_command(const app::Args& args, app::CommandContext& context) {
  const app::AppState& state = *context.state;
  auto current = auth::get_current_editor_and_tenant(*state.app_db);
  if (!current) return std::unexpected(current.error());
  const std::string& user_id = current->first.id;
  const std::string& tenant_id = current->second.id;

  auto claimed = claim_within_limits(*state.app_db, *state.leads_db, tenant_id, user_id, args.i64_list("leadIds"));
  if (!claimed) return std::unexpected(claimed.error());
  if (claimed->empty()) return core::Json::array();

  // Only what was inserted: a lead that was held already, or has no court record, was not claimed.
  webhooks::LeadClaimedData data{.count = claimed->size(), .user_id = user_id};
  for (const auto& claim : *claimed) {
    data.lead_ids.push_back(claim.lead_id);
    data.docket_numbers.push_back(claim.docket_number);
  }
  state.webhook_dispatcher->trigger(*state.app_db, *state.keystore, tenant_id, webhooks::WebhookEvent::LeadClaimed,
                                    data);
  return core::json_array(*claimed);
}

}  // namespace claims
