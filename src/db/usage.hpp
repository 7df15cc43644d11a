// Usage metering terms shared by the features: the event types, the billing period and the
// answer of a plan-limit check. Plain values and pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/utc_time.hpp"
#include "models/tenant.hpp"

namespace db {

namespace usage_event {
inline constexpr std::string_view kLeadClaim = "lead_claim";
inline constexpr std::string_view kEnrichment = "enrichment";
inline constexpr std::string_view kAddressValidation = "address_validation";
inline constexpr std::string_view kExport = "export";
inline constexpr std::string_view kExportCloud = "export_cloud";
inline constexpr std::string_view kPresort = "presort";
}  // namespace usage_event

struct QuotaCheckResult {
  std::int32_t used = 0;
  std::optional<std::int32_t> limit;      // empty: the plan sets no limit
  std::optional<std::int32_t> remaining;  // limit - used, never below 0; empty without a limit
  bool allowed = false;
};

// The billing period of a time: its UTC year and month, "%Y-%m".
inline std::string billing_period(core::SystemTime time) { return core::utc_month(time); }
// The usage day of a time: its UTC date, "%Y-%m-%d".
inline std::string usage_day(core::SystemTime time) { return core::utc_date(time); }

// The plan column that limits `event_type` (exact text) per day or per month, or nullopt
// when none does; `found` is then false.
struct QuotaColumn {
  bool found = false;
  std::optional<std::int32_t> limit;
};
QuotaColumn quota_column(const models::SubscriptionPlan& plan, std::string_view event_type, bool monthly);

// The check of `used` against a limit (empty: unlimited).
QuotaCheckResult evaluate_quota(std::int32_t used, std::optional<std::int32_t> limit);

}  // namespace db
