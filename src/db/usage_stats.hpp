// The tenant's metered usage that the dashboard shows: today's and this month's sums of the
// metered actions (UTC day and billing period). Reads only; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "db/app_database.hpp"

namespace db {

struct UsageStats {
  std::int32_t claims_today = 0;
  std::int32_t claims_this_month = 0;
  std::int32_t enrichments_today = 0;
  std::int32_t enrichments_this_month = 0;
  std::int32_t validations_today = 0;
  std::int32_t validations_this_month = 0;
  std::int32_t exports_today = 0;  // local exports only; cloud exports are another type
  std::int32_t presorts_today = 0;
  std::int32_t presorts_this_month = 0;
};

// The nine sums, read one after another; the first failing read ends it.
std::expected<UsageStats, AppDbError> get_usage_stats(const AppDatabase& db, std::string_view tenant_id);

}  // namespace db
