// The lead export: court-record leads by id, claimed for the tenant within its plan's limits
// (as claim_leads claims them), then written with the 20 lead columns to a local file.
#include <unordered_set>

#include "claims/claim_command.hpp"
#include "claims/store.hpp"
#include "command/app_state.hpp"
#include "db/usage.hpp"
#include "export/csv_file.hpp"
#include "export/effective_rules.hpp"
#include "export/export_bookkeeping.hpp"
#include "export/export_commands.hpp"
#include "export/export_data.hpp"
#include "export/exported_lead.hpp"
#include "export/lead_csv_rows.hpp"
#include "export/rule_engine.hpp"
#include "leads/leads_database.hpp"

namespace exports {
namespace {

// The read leads in the order of `lead_ids`.
void order_like_request(std::vector<models::Lead>& leads, const std::vector<std::int64_t>& lead_ids) {
  // Maps each requested id to its first position; a duplicate id in the request keeps its earlier
  // position.
  std::unordered_map<std::int64_t, std::size_t> position;
  for (std::size_t i = 0; i < lead_ids.size(); ++i) position.try_emplace(lead_ids[i], i);
  // The stable sort keeps leads with equal positions in their read order. at() throws for a lead
  // whose id was not requested.
  std::ranges::stable_sort(leads, {}, [&](const models::Lead& lead) { return position.at(lead.id); });
}

// Claims the leads the tenant does not hold yet and keeps the leads it holds afterwards: a
// lead the plan's limits left unclaimed is not exported. The error is the text to answer.
std::expected<void, std::string> claim_held_leads(const app::AppState& state, std::string_view tenant_id,
                                                  const std::string& user_id, std::vector<models::Lead>& leads) {
  std::vector<std::int64_t> ids;
  ids.reserve(leads.size());
  for (const auto& lead : leads) ids.push_back(lead.id);
  // Reads the tenant's claims among these ids, asking for as many rows as there are ids, and
  // yields their lead ids.
  auto held = [&]() -> std::expected<std::unordered_set<std::int64_t>, std::string> {
    auto claims = claims::get_claimed_leads_filtered(*state.app_db, tenant_id, static_cast<std::int32_t>(ids.size()),
                                                     0, {.lead_ids = ids});
    if (!claims) return std::unexpected(claims.error().text());
    std::unordered_set<std::int64_t> out;
    for (const auto& claim : *claims) out.insert(claim.lead_id);
    return out;
  };
  // The claims held beforehand decide which ids still need claiming.
  auto before = held();
  if (!before) return std::unexpected(before.error());
  std::vector<std::int64_t> to_claim;
  for (std::int64_t id : ids)
    if (!before->contains(id)) to_claim.push_back(id);
  // When every lead is already held, nothing is claimed and no lead is dropped.
  if (to_claim.empty()) return {};

  // Success here does not mean every id was claimed, because the plan's limits may stop the
  // claiming short.
  if (auto claimed = claims::claim_and_notify(state, tenant_id, user_id, to_claim); !claimed)
    return std::unexpected(claimed.error());
  // Reading again keeps exactly the leads held now. For example, 5 leads with 2 held and 3 to
  // claim, where the limit allows 1, leave 3 leads to export.
  auto after = held();
  if (!after) return std::unexpected(after.error());
  std::erase_if(leads, [&](const models::Lead& lead) { return !after->contains(lead.id); });
  return {};
}

}  // namespace

std::expected<ExportResult, std::string> export_leads_csv_impl(app::AppHandle* handle, const app::AppState& state,
                                                               std::string_view tenant_id, const std::string& user_id,
                                                               const std::vector<std::int64_t>& lead_ids,
                                                               const std::string& file_path,
                                                               const std::optional<std::vector<std::string>>& rule_ids) {
  // The file is created before any reading or claiming, so an unusable path fails before any claim
  // is made.
  auto file = CsvFile::create(file_path);
  if (!file) return std::unexpected(file.error());
  auto leads = state.leads_db->get_leads_by_ids(lead_ids);
  if (!leads) return std::unexpected(leads.error().text());
  // Only the read result is checked here; claiming can still empty the list, and then only the
  // header is written.
  if (leads->empty()) return std::unexpected(std::string("No leads to export"));
  order_like_request(*leads, lead_ids);
  if (auto claimed = claim_held_leads(state, tenant_id, user_id, *leads); !claimed)
    return std::unexpected(claimed.error());

  RowRules rules(get_effective_rules(*state.app_db, tenant_id, rule_ids));
  const auto& columns = rules.columns();
  if (auto written = file->write_line(build_lead_export_header(columns)); !written)
    return std::unexpected(written.error());
  // Predictions are keyed by lead id; a lead without one gets a null gender.
  const auto genders = predict_genders(handle, state, *leads, true);

  std::vector<webhooks::ExportedLead> items;
  items.reserve(leads->size());
  for (const auto& lead : *leads) {
    auto found = genders.find(lead.id);
    const std::optional<std::string> gender =
        found == genders.end() ? std::nullopt : std::optional<std::string>(found->second);
    // Rules see no charges and never an enriched or validated lead here.
    const StandardRowData row{.judge_name = lead.judge_name, .predicted_gender = gender, .lead = lead};
    // The rule values serve both the CSV line and the webhook item's custom fields, in the order
    // of columns.
    const auto& values = rules.evaluate(row);
    append_lead_export_line(file->buffer(), lead, gender, values);
    if (auto ended = file->end_line(); !ended) return std::unexpected(ended.error());
    // The item is built as not enriched, so its contact fields are null, matching the line's empty
    // contact cells.
    items.push_back(build_exported_lead(lead, false));
    set_custom_fields(items.back(), columns, values);
  }

  // The sign-in check comes after every line, so a user signed out by then gets an error and the
  // file is not committed; the claims made above are not undone here.
  if (auto user = still_signed_in(*state.app_db, user_id); !user) return std::unexpected(user.error());
  if (auto kept = file->commit(); !kept) return std::unexpected(kept.error());
  const std::uint64_t count = items.size();
  // Reporting follows the commit, with the number of lines written.
  report_export(state, tenant_id, user_id, std::move(items), file_path, db::usage_event::kExport);
  return ExportResult{file_path, count};
}

}  // namespace exports
