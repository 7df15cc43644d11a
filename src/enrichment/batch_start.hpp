// The steps both batch pipelines take before their first request: the quota's cut of the
// ids, the one read of the tenant's claimed leads and the one read of their court records,
// each with its failure text. Reads only; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/app_database.hpp"
#include "leads/leads_database.hpp"
#include "models/claimed_lead.hpp"
#include "models/lead.hpp"

namespace enrichment {

// The first ids that the smaller remainder of today's and this month's quota of
// `event_type` allows (all of them when neither period has a limit). Fails with the quota
// checks' texts, or "<Noun> quota exhausted. Daily: u/l, Monthly: u/l" when no room is left.
std::expected<std::vector<std::string>, std::string> ids_within_quota(const db::AppDatabase& db,
                                                                     std::string_view tenant_id,
                                                                     std::string_view event_type,
                                                                     std::string_view noun,
                                                                     const std::vector<std::string>& ids);

struct ClaimedBatch {
  std::vector<models::ClaimedLead> leads;  // in the database's order
  std::vector<std::string> unknown_ids;    // given ids of no claimed lead of the tenant, in order
};

// The tenant's claimed leads of `ids` and the ids that name none: "Failed to batch-fetch
// claimed leads: ...".
std::expected<ClaimedBatch, std::string> read_claimed_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                            const std::vector<std::string>& ids);

// The court records of `lead_ids` by id, no statement for an empty list: "Failed to
// batch-fetch leads: ...".
std::expected<std::unordered_map<std::int64_t, models::Lead>, std::string> read_court_records(
    const leads::LeadsDatabase& leads_db, const std::vector<std::int64_t>& lead_ids);

}  // namespace enrichment
