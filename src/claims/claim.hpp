// Claiming court-record leads for a tenant within its plan's daily and monthly claim limits.
// Claims of one tenant wait for each other (a database lock held until commit), so two at
// once cannot pass a limit together, even from two processes; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "leads/leads_database.hpp"
#include "models/claimed_lead.hpp"

namespace claims {

// Admits the first n of `lead_ids` (in the order sent), n being the smaller of what the
// daily and monthly limits still allow, reads their court records, claims those the tenant
// does not hold yet and records one "lead_claim" usage event of the number inserted: in one
// transaction, so either all of that is written or nothing. Gives the inserted claims in
// the court-record read's order. The error is the text to answer: a limit's message, a
// failed check's, the court-record read's or the database's.
std::expected<std::vector<models::ClaimedLead>, std::string> claim_within_limits(
    const db::AppDatabase& db, const leads::LeadsDatabase& leads_db, std::string_view tenant_id,
    std::string_view user_id, const std::vector<std::int64_t>& lead_ids);

// "Daily lead claim limit reached (<used>/<limit>). Upgrade your plan for more." and its
// "Monthly" twin.
std::string claim_limit_message(bool monthly, std::int32_t used, std::int32_t limit);

}  // namespace claims
