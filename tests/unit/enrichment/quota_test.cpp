// The room a bulk run has: the smaller remainder of the periods that set a limit.
#include "enrichment/quota.hpp"

#include <gtest/gtest.h>

namespace {

// Builds one period's result from its usage and optional limit; nullopt means the period has no
// limit.
db::QuotaCheckResult check(std::int32_t used, std::optional<std::int32_t> limit) {
  return db::evaluate_quota(used, limit);
}

TEST(BulkAllowance, IsTheSmallerRemainderOfTheLimitedPeriods) {
  struct Case {
    db::QuotaCheckResult daily, monthly;
    std::optional<std::int32_t> allowance;
    const char* usage;
  };
  // Each remainder is the limit minus usage, and the smaller one wins. Daily 1/3 leaves 2 and
  // monthly 10/50 leaves 40, giving 2. Usage over the limit (5/3) gives 0, not a negative. If no
  // period is limited, the allowance is nullopt, and usage_text writes "unlimited" in place of the
  // limit.
  const Case cases[] = {
      {check(1, 3), check(10, 50), 2, "Daily: 1/3, Monthly: 10/50"},
      {check(1, 30), check(48, 50), 2, "Daily: 1/30, Monthly: 48/50"},
      {check(5, 3), check(0, 50), 0, "Daily: 5/3, Monthly: 0/50"},
      {check(2, std::nullopt), check(2, 2), 0, "Daily: 2/unlimited, Monthly: 2/2"},
      {check(2, std::nullopt), check(2, 9), 7, "Daily: 2/unlimited, Monthly: 2/9"},
      {check(4, std::nullopt), check(4, std::nullopt), std::nullopt, "Daily: 4/unlimited, Monthly: 4/unlimited"},
  };
  for (const auto& c : cases) {
    const enrichment::PeriodChecks checks{c.daily, c.monthly};
    EXPECT_EQ(checks.allowance(), c.allowance) << c.usage;
    EXPECT_EQ(checks.usage_text(), c.usage);
  }
}

}  // namespace
