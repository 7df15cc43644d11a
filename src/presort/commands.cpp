/*
 * Neither command writes anything. The quota command reports the current tenant's allowance. The
 * preview narrows the requested ids to the tenant's claimed leads, reads their mailing addresses
 * from the leads database, builds pieces and runs the engine's preview.
 */
#include "presort/commands.hpp"

#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "leads/leads_database.hpp"
#include "presort/pieces.hpp"
#include "presort/preview.hpp"
#include "presort/quota.hpp"

namespace presort {

using app::CommandResult;

CommandResult get_presort_quota(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  auto check = quota::check_presort_quota(db, current->second.id, 0);
  if (!check) return std::unexpected(check.error());
  return check->to_json();
}

CommandResult preview_presort(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const auto requested = args.text_list("claimedLeadIds");
  // An empty list is refused before any query runs.
  if (requested.empty()) return std::unexpected(std::string("No leads to preview"));
  const MailClass mail_class = parse_mail_class(args.text("mailClass"));

  // The selection is filtered by the current tenant's id, not by the user.
  auto claimed = select_claimed_leads(db, current->second.id, requested);
  if (!claimed) return std::unexpected(claimed.error());
  auto leads = context.state->leads_db->get_mailing_addresses(lead_ids_of(*claimed));
  if (!leads) return std::unexpected(leads.error().text());
  const auto pieces = build_pieces(*leads, claimed_by_lead(*claimed));
  // The excludeNonDeliverable flag is passed to the engine unchanged.
  return engine::preview_presort(pieces, mail_class, args.boolean("excludeNonDeliverable")).to_json();
}

}  // namespace presort
