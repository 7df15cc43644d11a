/*
 * Runs the shared opening steps of a batch. ids_within_quota trims the id list to the quota that
 * remains, read_claimed_batch reads the claimed leads in one query and splits off the ids it did
 * not find, and read_court_records reads the court records in one query and keys them by id.
 */
#include "enrichment/batch_start.hpp"

#include <unordered_set>

#include "claims/batch_ops.hpp"
#include "enrichment/quota.hpp"

namespace enrichment {

std::expected<std::vector<std::string>, std::string> ids_within_quota(const db::AppDatabase& db,
                                                                     std::string_view tenant_id,
                                                                     std::string_view event_type,
                                                                     std::string_view noun,
                                                                     const std::vector<std::string>& ids) {
  auto checks = check_both_periods(db, tenant_id, event_type);
  if (!checks) return std::unexpected(checks.error());
  const auto allowance = checks->allowance();
  if (allowance == 0) return std::unexpected(std::string(noun) + " quota exhausted. " + checks->usage_text());
  // An absent allowance means no limit, so all ids pass. Allowance 3 with 5 ids keeps the first
  // three.
  if (!allowance || static_cast<std::size_t>(*allowance) >= ids.size()) return ids;
  return std::vector<std::string>(ids.begin(), ids.begin() + *allowance);
}

std::expected<ClaimedBatch, std::string> read_claimed_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                            const std::vector<std::string>& ids) {
  auto claimed = claims::get_claimed_leads_by_ids(db, tenant_id, ids);
  if (!claimed) return std::unexpected("Failed to batch-fetch claimed leads: " + claimed.error().text());
  ClaimedBatch batch{.leads = std::move(*claimed)};
  // The set holds views of the lead ids that already sit in batch.leads, so the leads must not
  // change while the set is in use.
  std::unordered_set<std::string_view> known;
  for (const auto& lead : batch.leads) known.insert(lead.id);
  for (const auto& id : ids)
    if (!known.contains(id)) batch.unknown_ids.push_back(id);
  return batch;
}

std::expected<std::unordered_map<std::int64_t, models::Lead>, std::string> read_court_records(
    const leads::LeadsDatabase& leads_db, const std::vector<std::int64_t>& lead_ids) {
  std::unordered_map<std::int64_t, models::Lead> by_id;
  // An empty list returns an empty map without querying the court-record database.
  if (lead_ids.empty()) return by_id;
  auto leads = leads_db.get_leads_by_ids(lead_ids);
  if (!leads) return std::unexpected("Failed to batch-fetch leads: " + leads.error().text());
  for (auto& lead : *leads) {
    // The id is copied out before the lead is moved into the map.
    const std::int64_t id = lead.id;
    by_id.emplace(id, std::move(lead));
  }
  return by_id;
}

}  // namespace enrichment
