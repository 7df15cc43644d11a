/*
 * The claimed-lead list commands share list_request, which resolves the session's tenant and
 * builds a ClaimedLeadFilter from the arguments. It first turns filingFrom and filingTo into a
 * lead id list. The page command reads one page from the store and joins each claim to its court
 * record in with_leads. The count and filtered-id commands use the same filter, so their results
 * agree with the pages. get_claimed_lead_ids_command takes no filter and answers all of the
 * tenant's ids.
 */
#include "claims/list_commands.hpp"

#include <unordered_map>

#include "auth/current_user.hpp"
#include "claims/claimed_lead_view.hpp"
#include "claims/filing_date_prefilter.hpp"
#include "claims/store.hpp"
#include "command/app_state.hpp"

namespace claims {
namespace {

using app::CommandResult;

// The signed-in user's current tenant and the filter of the arguments, its filing-date
// bounds already turned into court-record lead ids.
struct ListRequest {
  // The tenant whose claims are listed; every store query below is confined to it.
  std::string tenant_id;
  ClaimedLeadFilter filter;
};

// Any error, from the session or from the filing-date read, becomes the command's error text
// unchanged.
std::expected<ListRequest, std::string> list_request(const app::Args& args, const app::AppState& state) {
  auto current = auth::get_current_user_and_tenant(*state.app_db);
  if (!current) return std::unexpected(current.error());
  ListRequest request{.tenant_id = current->second.id,
                      .filter = {.enriched = args.opt_bool("enriched"),
                                 .claimed_from = args.opt_text("claimedFrom"),
                                 .claimed_to = args.opt_text("claimedTo"),
                                 .search = args.opt_text("search"),
                                 .exported = args.opt_bool("exported"),
                                 .validated = args.opt_bool("validated")}};
  auto lead_ids = filing_date_lead_ids(*state.app_db, *state.leads_db, request.tenant_id,
                                       {args.opt_text("filingFrom"), args.opt_text("filingTo")});
  if (!lead_ids) return std::unexpected(lead_ids.error());
  // This is nullopt when no filing bound was given, so no lead id condition is added. It is an
  // empty list when bounds were given but no claim matched, which makes the filter match nothing.
  request.filter.lead_ids = std::move(*lead_ids);
  return request;
}

// The page's rows with their court records, read in one batch and shown as the claim allows.
CommandResult with_leads(std::vector<models::ClaimedLead> page, const leads::LeadsDatabase& leads_db) {
  std::vector<std::int64_t> ids;
  ids.reserve(page.size());
  for (const auto& claim : page) ids.push_back(claim.lead_id);
  // One court-record read serves the whole page instead of one read per claim.
  auto found = leads_db.get_leads_by_ids(ids);
  if (!found) return std::unexpected(found.error().text());
  std::unordered_map<std::int64_t, models::Lead> by_id;
  for (auto& lead : *found) by_id.emplace(lead.id, std::move(lead));

  core::Json rows = core::Json::array();
  // Rows keep the page's order, not the order of found. A claim whose court record was not found
  // is still listed, without a lead.
  for (auto& claim : page) {
    std::optional<models::Lead> lead;
    if (auto it = by_id.find(claim.lead_id); it != by_id.end()) lead = it->second;
    lead = lead_as_claimed(claim, std::move(lead));
    rows.push_back(models::ClaimedLeadWithLead{std::move(claim), std::move(lead)}.to_json());
  }
  return rows;
}

}  // namespace

CommandResult get_claimed_leads_command(const app::Args& args, app::CommandContext& context) {
  auto request = list_request(args, *context.state);
  if (!request) return std::unexpected(request.error());
  // limit and offset are optional and passed to the store unchanged.
  auto page = get_claimed_leads_filtered(*context.state->app_db, request->tenant_id, args.opt_i32("limit"),
                                         args.opt_i32("offset"), request->filter);
  if (!page) return std::unexpected(page.error().text());
  return with_leads(std::move(*page), *context.state->leads_db);
}

CommandResult get_claimed_leads_count_command(const app::Args& args, app::CommandContext& context) {
  auto request = list_request(args, *context.state);
  if (!request) return std::unexpected(request.error());
  // The same filter as the page command, so the count covers exactly the rows that paging would
  // show.
  auto count = get_claimed_leads_count_filtered(*context.state->app_db, request->tenant_id, request->filter);
  if (!count) return std::unexpected(count.error().text());
  return core::Json(*count);
}

CommandResult get_claimed_lead_ids_filtered_command(const app::Args& args, app::CommandContext& context) {
  auto request = list_request(args, *context.state);
  if (!request) return std::unexpected(request.error());
  auto ids = get_claimed_lead_ids_filtered(*context.state->app_db, request->tenant_id, request->filter);
  if (!ids) return std::unexpected(ids.error().text());
  return core::Json(*ids);
}

// The arguments are ignored: the ids of every claim of the tenant, with no filter.
CommandResult get_claimed_lead_ids_command(const app::Args&, app::CommandContext& context) {
  auto current = auth::get_current_user_and_tenant(*context.state->app_db);
  if (!current) return std::unexpected(current.error());
  auto ids = get_claimed_lead_ids(*context.state->app_db, current->second.id);
  if (!ids) return std::unexpected(ids.error().text());
  return core::Json(*ids);
}

}  // namespace claims
