/*
 * Checks the text DashboardStats writes. The three claim counts come first, then every limit and
 * usage counter in a fixed order, each written as a number or as null when unset. The two cases
 * differ only in their optional fields, so comparing the expected texts shows exactly which keys
 * change from null to a value.
 */
#include "models/dashboard_stats.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DashboardStatsJson, WritesTheCountsAndLimitsInOrderWithNullForNone) {
  models::DashboardStats unlimited{.total_claimed = 12, .claimed_today = 2, .claimed_this_month = 7};
  // The copy keeps the three counts, so only the optional fields differ between the cases. Setting
  // enrichments_today to 0 shows that a set zero is written as 0, not null.
  models::DashboardStats limited = unlimited;
  limited.daily_limit = 25;
  limited.monthly_limit = 500;
  limited.enrichments_today = 0;
  limited.exports_today = 3;
  limited.exports_daily_limit = 10;
  limited.presorts_monthly_limit = 4;
  const std::pair<models::DashboardStats, const char*> cases[] = {
      {unlimited,
       R"({"total_claimed":12,"claimed_today":2,"claimed_this_month":7,"daily_limit":null,"monthly_limit":null,)"
       R"("enrichments_today":null,"enrichments_this_month":null,"enrichments_daily_limit":null,)"
       R"("enrichments_monthly_limit":null,"validations_today":null,"validations_this_month":null,)"
       R"("validations_daily_limit":null,"validations_monthly_limit":null,"exports_today":null,)"
       R"("exports_daily_limit":null,"presorts_today":null,"presorts_this_month":null,"presorts_daily_limit":null,)"
       R"("presorts_monthly_limit":null})"},
      {limited,
       R"({"total_claimed":12,"claimed_today":2,"claimed_this_month":7,"daily_limit":25,"monthly_limit":500,)"
       R"("enrichments_today":0,"enrichments_this_month":null,"enrichments_daily_limit":null,)"
       R"("enrichments_monthly_limit":null,"validations_today":null,"validations_this_month":null,)"
       R"("validations_daily_limit":null,"validations_monthly_limit":null,"exports_today":3,)"
       R"("exports_daily_limit":10,"presorts_today":null,"presorts_this_month":null,"presorts_daily_limit":null,)"
       R"("presorts_monthly_limit":4})"},
  };
  // Whole texts are compared, so the key order and the absence of spaces are part of what is
  // checked.
  for (const auto& [stats, expected] : cases) EXPECT_EQ(core::to_text(stats.to_json()), expected);
}

}  // namespace
