/*
 * Maps an event type to the plan column that limits it per day or per month, and checks a used
 * count against a limit. quota_column scans a fixed table of member pointers into the plan;
 * evaluate_quota works in 64 bits and clamps the remainder.
 */
#include "db/usage.hpp"

#include <algorithm>

namespace db {

QuotaColumn quota_column(const models::SubscriptionPlan& plan, std::string_view event_type, bool monthly) {
  using Limit = std::optional<std::int32_t> models::SubscriptionPlan::*;
  struct Row {
    std::string_view event_type;
    Limit daily, monthly;  // null: no column for that period
  };
  // Event types without a row, such as export_cloud, are never found; export has no monthly
  // column.
  static constexpr Row kColumns[] = {
      {usage_event::kLeadClaim, &models::SubscriptionPlan::max_leads_daily, &models::SubscriptionPlan::max_leads_monthly},
      {usage_event::kEnrichment, &models::SubscriptionPlan::max_enrichments_daily,
       &models::SubscriptionPlan::max_enrichments_monthly},
      {usage_event::kAddressValidation, &models::SubscriptionPlan::max_address_validations_daily,
       &models::SubscriptionPlan::max_address_validations_monthly},
      {usage_event::kExport, &models::SubscriptionPlan::max_exports_daily, nullptr},
      {usage_event::kPresort, &models::SubscriptionPlan::max_presorts_daily,
       &models::SubscriptionPlan::max_presorts_monthly},
  };
  for (const auto& row : kColumns) {
    if (row.event_type != event_type) continue;
    Limit column = monthly ? row.monthly : row.daily;
    // found stays true when the column exists but the plan's value is empty, which means
    // unlimited.
    if (!column) return {};
    return {true, plan.*column};
  }
  return {};
}

QuotaCheckResult evaluate_quota(std::int32_t used, std::optional<std::int32_t> limit) {
  if (!limit) return {used, std::nullopt, std::nullopt, true};
  // In 64 bits, so a negative sum cannot overflow the difference.
  std::int64_t left = std::int64_t{*limit} - used;
  // Limit 10 and used 12 give left -2, remaining 0 and denied; used 10 gives left 0, also denied.
  auto remaining = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
  return {used, limit, remaining, left > 0};
}

}  // namespace db
