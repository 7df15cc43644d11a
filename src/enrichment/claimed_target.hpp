// Where a single enrichment or validation starts: the signed-in user, who must be allowed
// to change tenant data, its current tenant, the tenant's claimed lead and its court record. Reads only; safe
// from any thread.
#pragma once

#include <expected>
#include <string>

#include "db/app_database.hpp"
#include "leads/leads_database.hpp"
#include "models/claimed_lead.hpp"
#include "models/lead.hpp"

namespace enrichment {

struct ClaimedTarget {
  std::string user_id;
  std::string tenant_id;
  models::ClaimedLead claimed;
};

// The error is the session's text, the viewer refusal, "Claimed lead not found" (also for
// another tenant's id) or the database error's text.
std::expected<ClaimedTarget, std::string> editor_claimed_lead(const db::AppDatabase& db,
                                                              const std::string& claimed_lead_id);

// The claimed lead's court record: "Lead not found", or the court-record error's text.
std::expected<models::Lead, std::string> court_record(const leads::LeadsDatabase& leads_db, std::int64_t lead_id);

}  // namespace enrichment
