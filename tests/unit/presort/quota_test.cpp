// The presort allowance's decision: daily before monthly, the remaining values and their
// floor at zero, unlimited periods, and a request that exactly reaches a limit.
#include "presort/quota.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PresortQuota, DecidesDailyBeforeMonthly) {
  // An empty limit means no limit for that period, and its remaining value serializes as null.
  const std::optional<std::int32_t> unlimited;
  struct Case {
    std::int32_t requested, daily_used;
    std::optional<std::int32_t> daily_limit;
    std::int32_t monthly_used;
    std::optional<std::int32_t> monthly_limit;
    const char* json;
  };
  // A request equal to the remaining amount is allowed (10 of 10). Remaining is limit minus used,
  // floored at 0: 120 used of 100 gives 0. The daily check runs first, so 50 exceeding both limits
  // cites the daily one. A zero request over an exceeded limit is refused. Zero limits with a zero
  // request are allowed.
  const Case cases[] = {
      {1000000, 3, unlimited, 7, unlimited,
       R"json({"allowed":true,"requested_count":1000000,"daily_used":3,"daily_limit":null,"daily_remaining":null,)json"
       R"json("monthly_used":7,"monthly_limit":null,"monthly_remaining":null,"denial_reason":null})json"},
      {10, 90, 100, 90, 1000,
       R"json({"allowed":true,"requested_count":10,"daily_used":90,"daily_limit":100,"daily_remaining":10,)json"
       R"json("monthly_used":90,"monthly_limit":1000,"monthly_remaining":910,"denial_reason":null})json"},
      {11, 90, 100, 90, 1000,
       R"json({"allowed":false,"requested_count":11,"daily_used":90,"daily_limit":100,"daily_remaining":10,)json"
       R"json("monthly_used":90,"monthly_limit":1000,"monthly_remaining":910,)json"
       R"json("denial_reason":"Daily presort limit exceeded. Used: 90, Limit: 100, Requested: 11"})json"},
      {50, 90, 100, 990, 1000,
       R"json({"allowed":false,"requested_count":50,"daily_used":90,"daily_limit":100,"daily_remaining":10,)json"
       R"json("monthly_used":990,"monthly_limit":1000,"monthly_remaining":10,)json"
       R"json("denial_reason":"Daily presort limit exceeded. Used: 90, Limit: 100, Requested: 50"})json"},
      {6, 0, unlimited, 995, 1000,
       R"json({"allowed":false,"requested_count":6,"daily_used":0,"daily_limit":null,"daily_remaining":null,)json"
       R"json("monthly_used":995,"monthly_limit":1000,"monthly_remaining":5,)json"
       R"json("denial_reason":"Monthly presort limit exceeded. Used: 995, Limit: 1000, Requested: 6"})json"},
      {0, 120, 100, 120, unlimited,
       R"json({"allowed":false,"requested_count":0,"daily_used":120,"daily_limit":100,"daily_remaining":0,)json"
       R"json("monthly_used":120,"monthly_limit":null,"monthly_remaining":null,)json"
       R"json("denial_reason":"Daily presort limit exceeded. Used: 120, Limit: 100, Requested: 0"})json"},
      {2147483647, 5, 100, 5, unlimited,  // no overflow on the way to the refusal
       R"json({"allowed":false,"requested_count":2147483647,"daily_used":5,"daily_limit":100,"daily_remaining":95,)json"
       R"json("monthly_used":5,"monthly_limit":null,"monthly_remaining":null,)json"
       R"json("denial_reason":"Daily presort limit exceeded. Used: 5, Limit: 100, Requested: 2147483647"})json"},
      {0, 0, 0, 0, 0,
       R"json({"allowed":true,"requested_count":0,"daily_used":0,"daily_limit":0,"daily_remaining":0,)json"
       R"json("monthly_used":0,"monthly_limit":0,"monthly_remaining":0,"denial_reason":null})json"},
  };
  // Each decision is compared as whole JSON text, including null limits and the denial reason.
  for (const auto& c : cases)
    EXPECT_EQ(core::to_text(presort::quota::decide(c.requested, c.daily_used, c.daily_limit, c.monthly_used,
                                                  c.monthly_limit)
                                .to_json()),
              c.json);
}

}  // namespace
