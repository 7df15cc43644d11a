// Reading the plan requests: an update tells a limit sent as null (unlimited) from an absent
// one (unchanged), in both the object and the array form.
#include "dev/plan_records.hpp"

#include <gtest/gtest.h>

namespace {

using core::Json;
using dev::DevUpdatePlanRequest;

// A limit sent as null: present, without a value.
const std::optional<dev::Limit> kUnlimited{std::in_place};

TEST(DevUpdatePlanRequest, TellsNullLimitsFromAbsentOnesAndNullFlagsFromFalse) {
  auto read = DevUpdatePlanRequest::read(
      {{"plan_id", "p"}, {"name", nullptr}, {"max_leads_daily", nullptr}, {"max_leads_monthly", 0},
       {"max_ai_generations_monthly", 7}, {"storage_enabled", nullptr}, {"max_storage_mb", nullptr}, {"x", 1}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->plan_id, "p");
  EXPECT_FALSE(read->name.has_value());
  EXPECT_EQ(read->limits[0], kUnlimited);  // null: becomes unlimited
  EXPECT_EQ(read->limits[1], std::optional<dev::Limit>(0));
  EXPECT_FALSE(read->limits[2].has_value());  // absent: unchanged
  EXPECT_EQ(read->limits[8], std::optional<dev::Limit>(7));  // the AI period limit's position
  EXPECT_FALSE(read->storage_enabled.has_value());
  EXPECT_EQ(read->max_storage_mb, kUnlimited);
}

TEST(DevUpdatePlanRequest, TheArrayFormNeedsEveryField) {
  Json all = Json::array({"p", "Gold", 1, nullptr, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, 11, true, 99});
  auto read = DevUpdatePlanRequest::read(all);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->name, "Gold");
  EXPECT_EQ(read->limits[0], std::optional<dev::Limit>(1));
  EXPECT_EQ(read->limits[1], kUnlimited);
  EXPECT_EQ(read->limits[10], std::optional<dev::Limit>(11));
  EXPECT_EQ(read->storage_enabled, true);
  EXPECT_EQ(read->max_storage_mb, std::optional<dev::Limit>(99));

  const std::pair<Json, std::string> refused[] = {
      {Json::array({"p", "Gold", 1}), "invalid length 3, expected struct DevUpdatePlanRequest with 15 elements"},
      {[&] { Json j = all; j.push_back(1); return j; }(), "invalid length 16, expected fewer elements in array"},
      {{{"plan_id", "p"}, {"max_presorts_daily", "10"}}, "invalid type: string \"10\", expected i32"},
      {{{"plan_id", "p"}, {"storage_enabled", 1}}, "invalid type: integer `1`, expected a boolean"},
      {{{"name", "Gold"}}, "missing field `plan_id`"},
  };
  for (const auto& [value, text] : refused) EXPECT_EQ(DevUpdatePlanRequest::read(value).error(), text) << value;
}

TEST(DevPlanInfo, WritesTheLimitsUnderTheConsoleNamesInRecordOrder) {
  dev::DevPlanInfo plan{.id = "p", .name = "Gold"};
  plan.limits[8] = 500;
  plan.limits[0] = 0;
  const Json j = plan.to_json();
  EXPECT_EQ(j["max_leads_daily"], 0);
  EXPECT_EQ(j["max_ai_generations_monthly"], 500);
  EXPECT_TRUE(j["max_leads_monthly"].is_null());
  EXPECT_EQ(j.begin().key(), "id");
  EXPECT_EQ((--j.end()).key(), "tenant_count");
}

}  // namespace
