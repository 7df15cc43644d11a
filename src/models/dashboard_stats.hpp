// The counters and plan limits the dashboard shows. An absent limit means the plan sets
// none; an absent count shows as 0. A plain value; written to JSON only. Safe to share.
#pragma once

#include <cstdint>
#include <optional>

#include "core/json.hpp"

namespace models {

struct DashboardStats {
  std::int64_t total_claimed = 0;
  std::int32_t claimed_today = 0;
  std::int32_t claimed_this_month = 0;
  std::optional<std::int32_t> daily_limit;
  std::optional<std::int32_t> monthly_limit;
  std::optional<std::int32_t> enrichments_today;
  std::optional<std::int32_t> enrichments_this_month;
  std::optional<std::int32_t> enrichments_daily_limit;
  std::optional<std::int32_t> enrichments_monthly_limit;
  std::optional<std::int32_t> validations_today;
  std::optional<std::int32_t> validations_this_month;
  std::optional<std::int32_t> validations_daily_limit;
  std::optional<std::int32_t> validations_monthly_limit;
  std::optional<std::int32_t> exports_today;
  std::optional<std::int32_t> exports_daily_limit;
  std::optional<std::int32_t> presorts_today;
  std::optional<std::int32_t> presorts_this_month;
  std::optional<std::int32_t> presorts_daily_limit;
  std::optional<std::int32_t> presorts_monthly_limit;

  core::Json to_json() const;
};

}  // namespace models
