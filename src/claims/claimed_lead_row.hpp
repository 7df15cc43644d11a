// How a claimed lead is read from `claimed_leads`: the select list of all 23 columns in
// field order and the reader of one such row. Shared by the statements of the claimed-lead
// store; pure, safe from any thread.
#pragma once

#include <string_view>

#include "db/pg_result.hpp"
#include "models/claimed_lead.hpp"

namespace claims {

// "SELECT id, tenant_id, ..., hired_at\n", to be followed by the FROM clause.
inline constexpr std::string_view kClaimedLeadColumns =
    "SELECT id, tenant_id, user_id, lead_id, docket_number, claimed_at, notes, enriched, enriched_at, exported, "
    "exported_at, validated, validated_at, mailed, mailed_at, emailed, emailed_at, texted, texted_at, responded, "
    "responded_at, hired, hired_at\n";

// The row by column position; a NULL flag reads as false. A NULL in a required column (such
// as claimed_at) is noted in the row's error().
models::ClaimedLead read_claimed_lead(db::Row& r);

}  // namespace claims
