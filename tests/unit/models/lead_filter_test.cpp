/*
 * Tests how LeadFilter is written and read. The writer emits all 22 keys, with [] for empty lists
 * and null for unset optional values. The reader takes either a keyed object or an array by
 * position. Object reading ignores unknown keys and treats a null optional as absent, but a list
 * refuses null. An array must reach the last optional position, 16 (search_text), while the five
 * trailing lists at 17 to 21 may be left off.
 */
#include "models/lead_filter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/json_records.hpp"

using core::Json;
using models::LeadFilter;
using testing_support::error_of;
using testing_support::json;

namespace {

// Expected text of the default filter, in the writer's key order. The array-form tests rely on
// this order for their positions.
const char* const kDefaultText =
    R"({"counties":[],"case_types":[],"case_statuses":[],"filing_date_from":null,"filing_date_to":null,)"
    R"("next_hearing_from":null,"next_hearing_to":null,"defendant_name":null,"plaintiff_name":null,)"
    R"("plaintiff_names":[],"statutes":[],"has_enriched_address":null,"has_felony":null,"charge_grades":[],)"
    R"("claim_amount_min":null,"claim_amount_max":null,"search_text":null,"include_lead_ids":[],)"
    R"("exclude_lead_ids":[],"arresting_agencies":[],"townships":[],"courts":[]})";

// Zero-based positions of the list fields; the others are optional values.
bool is_list_position(std::size_t i) {
  // These are counties, case_types and case_statuses (0 to 2), plaintiff_names (9), statutes (10),
  // charge_grades (13), and include_lead_ids through courts (17 to 21).
  return i <= 2 || i == 9 || i == 10 || i == 13 || (i >= 17 && i <= 21);
}

// An array of the first `n` fields, each empty or null.
Json empty_fields(std::size_t n) {
  Json a = Json::array();
  // Lists get [] and every other position gets null, so each element is valid and only the array's
  // length decides the outcome.
  for (std::size_t i = 0; i < n; ++i) a.push_back(is_list_position(i) ? Json::array() : Json(nullptr));
  return a;
}

// Values chosen to strain a round trip: quotes in a plaintiff name, a non-ASCII statute sign, ids
// at both i64 limits, and a whole-number claim_amount_min that must come back as the same double.
LeadFilter every_field_set() {
  return {.counties = {"Dauphin", "York"}, .case_types = {"Criminal"}, .case_statuses = {"Active"},
          .filing_date_from = "2025-05-29", .filing_date_to = "2025-06-01", .next_hearing_from = "2025-06-02",
          .next_hearing_to = "2025-07-01", .defendant_name = "Smi", .plaintiff_name = "Bank",
          .plaintiff_names = {"First Bank", "Bank \"Two\""}, .statutes = {"75 § 3802"},
          .has_enriched_address = true, .has_felony = false, .charge_grades = {"M1", "F3"},
          .claim_amount_min = 150000, .claim_amount_max = 1234.5, .search_text = "CP-22",
          .include_lead_ids = {INT64_MIN, 0, INT64_MAX}, .exclude_lead_ids = {7},
          .arresting_agencies = {"State Police"}, .townships = {"Lower Paxton"}, .courts = {"MDJ 12-1-01"}};
}

TEST(LeadFilterJson, DefaultIsWrittenWithAllKeysAndReadsBack) {
  EXPECT_EQ(LeadFilter::DEFAULT, LeadFilter{});
  EXPECT_EQ(core::to_text(LeadFilter::DEFAULT.to_json()), kDefaultText);
  EXPECT_EQ(LeadFilter::read(json(kDefaultText)).value(), LeadFilter::DEFAULT);
}

TEST(LeadFilterJson, WrittenFiltersReadBackEqualInBothForms) {
  const LeadFilter filter = every_field_set();
  const Json object = filter.to_json();
  EXPECT_EQ(LeadFilter::read(json(core::to_text(object))).value(), filter);
  Json array = Json::array();
  for (const auto& [key, value] : object.items()) array.push_back(value);
  EXPECT_EQ(LeadFilter::read(array).value(), filter);
}

// NaN and infinity have no JSON number form, so they are written as null. Null reads back as
// unset, which makes the result equal DEFAULT.
TEST(LeadFilterJson, NonFiniteAmountsAreWrittenAsNullAndReadBackAbsent) {
  LeadFilter filter;
  filter.claim_amount_min = std::nan("");
  filter.claim_amount_max = std::numeric_limits<double>::infinity();
  Json j = filter.to_json();
  EXPECT_TRUE(j["claim_amount_min"].is_null());
  EXPECT_TRUE(j["claim_amount_max"].is_null());
  EXPECT_EQ(LeadFilter::read(j).value(), LeadFilter::DEFAULT);
}

TEST(LeadFilterReader, ObjectsReadByKey) {
  struct Case {
    const char* json;
    LeadFilter expected;
  };
  // Unknown and misspelled keys are ignored. An integer such as 150000 is accepted where a double
  // is expected. A repeated key keeps its last value, so counties ends as ["b"].
  const Case cases[] = {
      {"{}", {}},
      {R"({"zzz":[null],"countiez":null,"limit":"x"})", {}},
      {R"({"defendant_name":null,"has_felony":null,"claim_amount_max":null})", {}},
      {R"({"claim_amount_min":150000})", {.claim_amount_min = 150000.0}},
      {R"({"claim_amount_min":150000.0})", {.claim_amount_min = 150000.0}},
      {R"({"claim_amount_min":-0.5,"has_felony":true})", {.has_felony = true, .claim_amount_min = -0.5}},
      {R"({"counties":["a"],"counties":["b"]})", {.counties = {"b"}}},
      {R"({"include_lead_ids":[-9223372036854775808,9223372036854775807]})",
       {.include_lead_ids = {INT64_MIN, INT64_MAX}}},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadFilter::read(json(c.json)).value(), c.expected) << c.json;
}

TEST(LeadFilterReader, RefusesWrongTypesWithTheReadersText) {
  // Unlike optional values, a list refuses null. Ids beyond the i64 range, such as 2^63 and the
  // largest u64, are invalid values. Any top-level JSON other than an object or array names struct
  // LeadFilter in the message.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"counties":null})", "invalid type: null, expected a sequence"},
      {R"({"courts":"MDJ"})", "invalid type: string \"MDJ\", expected a sequence"},
      {R"({"case_types":["Criminal",1]})", "invalid type: integer `1`, expected a string"},
      {R"({"statutes":[null]})", "invalid type: null, expected a string"},
      {R"({"defendant_name":5})", "invalid type: integer `5`, expected a string"},
      {R"({"filing_date_from":{}})", "invalid type: map, expected a string"},
      {R"({"has_felony":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"has_enriched_address":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"claim_amount_min":"5"})", "invalid type: string \"5\", expected f64"},
      {R"({"include_lead_ids":[1.5]})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"exclude_lead_ids":["1"]})", "invalid type: string \"1\", expected i64"},
      {R"({"include_lead_ids":[9223372036854775808]})", "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"exclude_lead_ids":[18446744073709551615]})", "invalid value: integer `18446744073709551615`, expected i64"},
      {R"("Dauphin")", "invalid type: string \"Dauphin\", expected struct LeadFilter"},
      {R"(5)", "invalid type: integer `5`, expected struct LeadFilter"},
      {R"(null)", "invalid type: null, expected struct LeadFilter"},
      {R"(true)", "invalid type: boolean `true`, expected struct LeadFilter"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(error_of(LeadFilter::read(json(text))), expected) << text;
}

TEST(LeadFilterReader, ArraysNeedEveryOptionalPositionAndMayLeaveOutTrailingLists) {
  // The length named is the index of the first optional position missing.
  const std::pair<std::size_t, const char*> cases[] = {
      {0, "invalid length 3, expected struct LeadFilter with 22 elements"},
      {3, "invalid length 3, expected struct LeadFilter with 22 elements"},
      {4, "invalid length 4, expected struct LeadFilter with 22 elements"},
      {8, "invalid length 8, expected struct LeadFilter with 22 elements"},
      {9, "invalid length 11, expected struct LeadFilter with 22 elements"},
      {11, "invalid length 11, expected struct LeadFilter with 22 elements"},
      {12, "invalid length 12, expected struct LeadFilter with 22 elements"},
      {13, "invalid length 14, expected struct LeadFilter with 22 elements"},
      {14, "invalid length 14, expected struct LeadFilter with 22 elements"},
      {15, "invalid length 15, expected struct LeadFilter with 22 elements"},
      {16, "invalid length 16, expected struct LeadFilter with 22 elements"},
      {17, "<ok>"},
      {20, "<ok>"},
      {22, "<ok>"},
      {23, "invalid length 23, expected fewer elements in array"},
  };
  // For n = 9, positions 9 and 10 are lists, so the first missing optional is has_enriched_address
  // at 11, giving "invalid length 11". For n = 0, the lists at 0 to 2 are passed over and the
  // message names 3. With n = 17, the five trailing lists take empty defaults.
  for (const auto& [n, expected] : cases) EXPECT_EQ(error_of(LeadFilter::read(empty_fields(n))), expected) << n;

  // Index 0 is counties and index 16 is search_text, so a 17-element array can set both.
  Json seventeen = empty_fields(17);
  seventeen[16] = "CP-22";
  seventeen[0] = Json::array({"Dauphin"});
  EXPECT_EQ(LeadFilter::read(seventeen).value(), (LeadFilter{.counties = {"Dauphin"}, .search_text = "CP-22"}));
}

TEST(LeadFilterReader, ArrayElementsFollowTheObjectRules) {
  struct Case {
    std::size_t index;
    Json value;
    const char* expected;
  };
  const Case cases[] = {
      {0, nullptr, "invalid type: null, expected a sequence"},
      {3, 20250601, "invalid type: integer `20250601`, expected a string"},
      {12, "yes", "invalid type: string \"yes\", expected a boolean"},
      {18, Json::array({1.5}), "invalid type: floating point `1.5`, expected i64"},
  };
  // One bad value is placed in an otherwise valid 22-element array. The message matches the one
  // for the keyed object and carries no position.
  for (const auto& c : cases) {
    Json a = empty_fields(22);
    a[c.index] = c.value;
    EXPECT_EQ(error_of(LeadFilter::read(a)), c.expected) << c.index;
  }
}

}  // namespace
