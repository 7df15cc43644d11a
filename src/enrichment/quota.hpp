// The plan-limit checks of enrichment and address validation: one period's check with its
// failure text, the single commands' refusals and the room a bulk run has. Reads only;
// safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "db/app_database.hpp"
#include "db/usage.hpp"

namespace enrichment {

// check_quota of one period; a failure is "Failed to check daily quota: <text>" (or monthly).
std::expected<db::QuotaCheckResult, std::string> check_period(const db::AppDatabase& db, std::string_view tenant_id,
                                                             std::string_view event_type, bool monthly);

// The texts of a single command's refusal, each with "{}" for the used count and the limit.
struct LimitTexts {
  std::string_view daily;
  std::string_view monthly;
};

// The daily check, then the monthly one: the first failure or refusal as the command's text.
std::expected<void, std::string> check_single_limits(const db::AppDatabase& db, std::string_view tenant_id,
                                                     std::string_view event_type, const LimitTexts& texts);

struct PeriodChecks {
  db::QuotaCheckResult daily;
  db::QuotaCheckResult monthly;

  // The smaller remainder of the periods that set a limit; nullopt when neither does.
  std::optional<std::int32_t> allowance() const;
  // "Daily: 5/5, Monthly: 12/50" ("unlimited" for a period without a limit).
  std::string usage_text() const;
};

// Both periods' checks, daily first, with check_period's failure texts.
std::expected<PeriodChecks, std::string> check_both_periods(const db::AppDatabase& db, std::string_view tenant_id,
                                                           std::string_view event_type);

}  // namespace enrichment
