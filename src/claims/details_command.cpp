/*
 * Answers one claimed lead of the session's tenant with its court record, charges and events. The
 * claim is looked up by id within the tenant, so an id of another tenant's claim reads as not
 * found. The court-record reads then use the claim's lead_id.
 */
#include "claims/details_command.hpp"

#include "auth/current_user.hpp"
#include "claims/claimed_lead_view.hpp"
#include "claims/store.hpp"
#include "command/app_state.hpp"
#include "leads/leads_database.hpp"

namespace claims {

app::CommandResult get_claimed_lead_details_command(const app::Args& args, app::CommandContext& context) {
  const auto& app_db = *context.state->app_db;
  const auto& leads_db = *context.state->leads_db;
  auto current = auth::get_current_user_and_tenant(app_db);
  if (!current) return std::unexpected(current.error());
  auto claim = get_claimed_lead_by_id(app_db, current->second.id, args.text("claimedLeadId"));
  if (!claim) return std::unexpected(claim.error().text());
  // A read that succeeded but found no row is answered "Claimed lead not found".
  if (!*claim) return std::unexpected(std::string("Claimed lead not found"));

  const std::int64_t lead_id = (*claim)->lead_id;
  auto lead = leads_db.get_lead_by_id(lead_id);
  if (!lead) return std::unexpected(lead.error().text());
  auto charges = leads_db.get_lead_charges(lead_id);
  if (!charges) return std::unexpected(charges.error().text());
  auto events = leads_db.get_lead_events(lead_id);
  if (!events) return std::unexpected(events.error().text());

  // The claim is read here, for its enriched flag, before the next line moves it into the details.
  auto shown = lead_as_claimed(**claim, std::move(*lead));
  return models::ClaimedLeadDetails{std::move(**claim), std::move(shown), std::move(*charges), std::move(*events)}
      .to_json();
}

}  // namespace claims
