/*
 * Wraps the database's per-period quota check in worded failures and combines the daily and
 * monthly results. check_period turns a failed database call into a text. check_single_limits runs
 * daily, then monthly, and stops at the first failure or refusal. check_both_periods gathers both
 * results for a bulk run, and their PeriodChecks then gives the remaining room and a usage line.
 */
#include "enrichment/quota.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace enrichment {
namespace {

// A period without a limit reads "unlimited" in the usage line.
std::string limit_text(const std::optional<std::int32_t>& limit) {
  return limit ? std::to_string(*limit) : std::string("unlimited");
}

}  // namespace

std::expected<db::QuotaCheckResult, std::string> check_period(const db::AppDatabase& db, std::string_view tenant_id,
                                                             std::string_view event_type, bool monthly) {
  auto check = db.check_quota(tenant_id, event_type, monthly);
  if (!check)
    return std::unexpected(fmt::format("Failed to check {} quota: {}", monthly ? "monthly" : "daily",
                                       check.error().text()));
  return *check;
}

std::expected<void, std::string> check_single_limits(const db::AppDatabase& db, std::string_view tenant_id,
                                                     std::string_view event_type, const LimitTexts& texts) {
  for (bool monthly : {false, true}) {
    auto check = check_period(db, tenant_id, event_type, monthly);
    if (!check) return std::unexpected(check.error());
    if (!check->allowed)
      return std::unexpected(fmt::format(fmt::runtime(monthly ? texts.monthly : texts.daily), check->used,
                                         check->limit.value_or(0)));
  }
  return {};
}

std::optional<std::int32_t> PeriodChecks::allowance() const {
  std::optional<std::int32_t> room;
  for (const auto& check : {daily, monthly})
    if (check.limit) {
      // The subtraction is done in 64 bits so it cannot overflow before the clamp to 0..INT32_MAX.
      // Example: limit 50 and used 12 give 38; used 60 gives -10, clamped to 0.
      const auto left = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(std::int64_t{*check.limit} - check.used, 0, INT32_MAX));
      // The smaller remainder wins: daily 5/5 and monthly 12/50 give min(0, 38) = 0. A period
      // without a limit leaves room untouched, so the result is nullopt only when neither period
      // sets one.
      room = room ? std::min(*room, left) : left;
    }
  return room;
}

std::string PeriodChecks::usage_text() const {
  return fmt::format("Daily: {}/{}, Monthly: {}/{}", daily.used, limit_text(daily.limit), monthly.used,
                     limit_text(monthly.limit));
}

std::expected<PeriodChecks, std::string> check_both_periods(const db::AppDatabase& db, std::string_view tenant_id,
                                                           std::string_view event_type) {
  auto daily = check_period(db, tenant_id, event_type, false);
  // Daily first: when the daily check fails, its text is returned and the monthly check never
  // runs.
  if (!daily) return std::unexpected(daily.error());
  auto monthly = check_period(db, tenant_id, event_type, true);
  if (!monthly) return std::unexpected(monthly.error());
  return PeriodChecks{*daily, *monthly};
}

}  // namespace enrichment
