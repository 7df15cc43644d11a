// The analytics results' JSON forms: field order and what a cached text needs to read back.
#include "analytics/records.hpp"

#include <gtest/gtest.h>

#include "support/json_records.hpp"

namespace {

using namespace analytics;
using core::Json;
using testing_support::json;
using testing_support::keys_of;

// The summary's 31/30.0 has no short decimal form, so the round trip below checks the double
// survives text exactly. by_county, by_court, top_charges and case_status keep their defaults.
AnalyticsBundle sample_bundle() {
  AnalyticsBundle b;
  b.summary = {1, 2, 3, 31 / 30.0, 0.5, 0};
  b.by_type = {{"Civil", 4}, {"Unknown", 1}};
  b.over_time = {{"2025-W01", 2, "Criminal"}, {"2025-W01", 1, std::nullopt}};
  b.top_plaintiffs = {{"Acme Holdings", 3}};
  b.generated_at = "2025-03-01T10:00:00.5+00:00";
  return b;
}

// keys_of returns keys in written order. All nine bundle keys are written even when their lists
// are empty.
TEST(AnalyticsRecords, WriteFieldsInOrder) {
  const Json bundle = sample_bundle().to_json();
  EXPECT_EQ(keys_of(bundle), (std::vector<std::string>{"summary", "by_type", "by_county", "by_court", "over_time",
                                                         "top_charges", "top_plaintiffs", "case_status", "generated_at"}));
  EXPECT_EQ(keys_of(bundle["summary"]),
            (std::vector<std::string>{"cases_filed_this_week", "cases_filed_this_month", "cases_filed_this_year",
                                      "avg_daily_criminal", "avg_daily_traffic", "avg_daily_civil"}));
  // A point without a case type is written with case_type set to null, not left out.
  EXPECT_EQ(core::to_text(bundle["over_time"]),
            R"([{"date":"2025-W01","value":2,"case_type":"Criminal"},{"date":"2025-W01","value":1,"case_type":null}])");
  EXPECT_EQ(core::to_text(bundle["by_type"][0]), R"({"label":"Civil","value":4})");
}

// A bundle turned into text and parsed back is equal to the original, including the double.
TEST(AnalyticsRecords, CachedTextsReadBackOnlyWhole) {
  const Json bundle = sample_bundle().to_json();
  auto back = AnalyticsBundle::from_json(json(core::to_text(bundle)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->to_json(), bundle);
  EXPECT_EQ(back->summary.avg_daily_criminal, 31 / 30.0);

  // Reading fails on a missing top-level key and on a nested point that lacks a field. An extra
  // top-level key is accepted.
  Json missing = bundle;
  missing.erase("case_status");
  EXPECT_FALSE(AnalyticsBundle::from_json(missing));
  Json bad_point = bundle;
  bad_point["by_type"][1].erase("value");
  EXPECT_FALSE(AnalyticsBundle::from_json(bad_point));
  Json extra = bundle;
  extra["later"] = 1;
  EXPECT_TRUE(AnalyticsBundle::from_json(extra));

  using Points = JsonForm<std::vector<ChartDataPoint>>;
  // Unknown keys such as "x" are ignored and key order does not matter. A missing value, an object
  // where a list is expected, and a numeric string where a number is expected are each refused.
  EXPECT_EQ(Points::read(json(R"([{"value":2,"label":"a","x":0}])")), (std::vector<ChartDataPoint>{{"a", 2}}));
  EXPECT_FALSE(Points::read(json(R"([{"label":"a"}])")));
  EXPECT_FALSE(Points::read(json(R"({"label":"a","value":1})")));
  EXPECT_FALSE(Points::read(json(R"([{"label":"a","value":"1"}])")));
  // A point of the series may lack its case type.
  EXPECT_EQ(JsonForm<std::vector<TimeSeriesPointV2>>::read(json(R"([{"date":"d","value":1}])")),
            (std::vector<TimeSeriesPointV2>{{"d", 1, std::nullopt}}));
  // The summary needs all six of its fields. One present field is not enough.
  EXPECT_FALSE(SummaryStats::from_json(json(R"({"cases_filed_this_week":1})")));
  EXPECT_EQ(JsonForm<std::vector<std::string>>::read(json(R"(["Civil"])")), (std::vector<std::string>{"Civil"}));
  // A null element makes the whole string list unreadable rather than being skipped.
  EXPECT_FALSE(JsonForm<std::vector<std::string>>::read(json(R"(["Civil", null])")));
}

}  // namespace
