// The court filing-date bounds of the claimed-lead list, turned into the court-record lead
// ids that the claimed-lead queries narrow to. The filing date lives in the court-record
// database, the claims in the application database, so the bounds become an id list first.
// No state of its own; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "leads/leads_database.hpp"

namespace claims {

struct FilingDateBounds {
  std::optional<std::string> from;  // inclusive; a given text counts even when empty
  std::optional<std::string> to;

  bool given() const { return from || to; }
};

// Without a bound: nullopt, and nothing is read. With one: the court-record ids of every
// claimed lead of the tenant whose court record is complete and filed within the bounds,
// however many (possibly none). A tenant without claims gets an empty list without a
// court-record statement. Errors are the display texts of the failing read.
std::expected<std::optional<std::vector<std::int64_t>>, std::string> filing_date_lead_ids(
    const db::AppDatabase& app_db, const leads::LeadsDatabase& leads_db, std::string_view tenant_id,
    const FilingDateBounds& bounds);

}  // namespace claims
