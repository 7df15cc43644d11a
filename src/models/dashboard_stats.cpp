/*
 * Writes the dashboard's counters and plan limits as one JSON object with one key per field, each
 * named as its field. Only the three claim counters are plain numbers. Every other value is an
 * optional passed through nullable, the same helper the claimed-lead JSON uses for its unset
 * times.
 */
#include "models/dashboard_stats.hpp"

namespace models {

using core::nullable;

core::Json DashboardStats::to_json() const {
  // Each assignment below adds one key, nineteen in all.
  core::Json j = core::Json::object();
  j["total_claimed"] = total_claimed;
  j["claimed_today"] = claimed_today;
  j["claimed_this_month"] = claimed_this_month;
  j["daily_limit"] = nullable(daily_limit);
  j["monthly_limit"] = nullable(monthly_limit);
  j["enrichments_today"] = nullable(enrichments_today);
  j["enrichments_this_month"] = nullable(enrichments_this_month);
  j["enrichments_daily_limit"] = nullable(enrichments_daily_limit);
  j["enrichments_monthly_limit"] = nullable(enrichments_monthly_limit);
  j["validations_today"] = nullable(validations_today);
  j["validations_this_month"] = nullable(validations_this_month);
  j["validations_daily_limit"] = nullable(validations_daily_limit);
  j["validations_monthly_limit"] = nullable(validations_monthly_limit);
  // Exports have daily figures only: no monthly count or monthly limit is written.
  j["exports_today"] = nullable(exports_today);
  j["exports_daily_limit"] = nullable(exports_daily_limit);
  j["presorts_today"] = nullable(presorts_today);
  j["presorts_this_month"] = nullable(presorts_this_month);
  j["presorts_daily_limit"] = nullable(presorts_daily_limit);
  j["presorts_monthly_limit"] = nullable(presorts_monthly_limit);
  return j;
}

}  // namespace models
