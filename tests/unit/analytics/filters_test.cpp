// The analytics filter: its JSON forms and the condition text with its parameters.
#include "analytics/filters.hpp"

#include <gtest/gtest.h>

#include "support/json_records.hpp"

namespace {

using analytics::AnalyticsFilters;
using analytics::build_filter_clause;
using core::Json;
using testing_support::json;
using Texts = std::vector<std::string>;

// Conditions follow the fixed field order date_from, date_to, counties, case_types, courts.
// Placeholders count only the conditions present. Each list binds as one text in array-literal
// form, so ["Adams","Berks"] becomes {"Adams","Berks"}.
TEST(AnalyticsFilterClause, ConditionsAndParametersStandInFieldOrder) {
  struct Case {
    AnalyticsFilters filters;
    std::string text;
    Texts params;
  };
  // In the fourth case, the skipped empty counties list uses no number, so case_types takes ?2
  // right after the empty date's ?1. The last case shows that duplicate list entries are passed on
  // as given.
  const Case cases[] = {
      {{}, "WHERE l.phase1_status = 'complete'", {}},
      {{"2025-01-01", "2025-01-31", Texts{"Adams", "Berks"}, Texts{"Civil"}, Texts{"MDJ 1"}},
       "WHERE l.phase1_status = 'complete' AND l.filing_date >= ?1 AND l.filing_date <= ?2"
       " AND l.county = ANY(CAST(?3 AS TEXT[])) AND l.case_type = ANY(CAST(?4 AS TEXT[]))"
       " AND l.court_office = ANY(CAST(?5 AS TEXT[]))",
       {"2025-01-01", "2025-01-31", R"({"Adams","Berks"})", R"({"Civil"})", R"({"MDJ 1"})"}},
      {{.courts = Texts{"A", "B"}}, "WHERE l.phase1_status = 'complete' AND l.court_office = ANY(CAST(?1 AS TEXT[]))",
       {R"({"A","B"})"}},
      // Present but empty dates still bind; empty and absent lists add nothing.
      {{.date_from = "", .counties = Texts{}, .case_types = Texts{"Civil"}},
       "WHERE l.phase1_status = 'complete' AND l.filing_date >= ?1 AND l.case_type = ANY(CAST(?2 AS TEXT[]))",
       {"", R"({"Civil"})"}},
      {{.date_to = "2025-02-01", .counties = Texts{"Adams", "Adams"}},
       "WHERE l.phase1_status = 'complete' AND l.filing_date <= ?1 AND l.county = ANY(CAST(?2 AS TEXT[]))",
       {"2025-02-01", R"({"Adams","Adams"})"}},
  };
  for (const auto& c : cases) {
    auto clause = build_filter_clause(c.filters);
    EXPECT_EQ(clause.text, c.text);
    EXPECT_EQ(clause.params, c.params) << c.text;
    // bind() yields one parameter per parameter text, neither merging nor dropping any.
    ASSERT_EQ(clause.bind().size(), c.params.size());
    for (const auto& p : clause.bind()) EXPECT_EQ(p.type(), 25u);  // text parameters
  }
}

// Values holding quotes, placeholders, SQL words or $1 leave the condition text unchanged. They
// appear only in params, and a quote inside a list element stays as it is between the double
// quotes.
TEST(AnalyticsFilterClause, ValuesNeverChangeTheText) {
  const AnalyticsFilters plain{"2025-01-01", "2025-01-02", Texts{"Adams"}, Texts{"Civil"}, Texts{"C"}};
  const AnalyticsFilters hostile{"'; DROP TABLE leads; --", "?1 ?2", Texts{"Adams' OR '1'='1"},
                                 Texts{"WHERE l.id = 1"}, Texts{"$1"}};
  auto a = build_filter_clause(plain), b = build_filter_clause(hostile);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(b.params, (Texts{"'; DROP TABLE leads; --", "?1 ?2", R"({"Adams' OR '1'='1"})", R"({"WHERE l.id = 1"})",
                             R"({"$1"})"}));
  // The form after a WHERE of the statement's own holds the word no more.
  EXPECT_EQ(b.and_form(), "AND " + b.text.substr(6));
  // The check above drops the six characters of "WHERE " and prefixes "AND ". This one shows no
  // WHERE is left, even though a value holds the word, because values never enter the text.
  EXPECT_EQ(b.and_form().find("WHERE"), std::string::npos);
}

// The object form takes keys in any order, ignores unknown keys such as "extra", and reads null as
// absent. An empty list is kept rather than turned into absent.
TEST(AnalyticsFilterJson, ReadsObjectsAndFiveElementArrays) {
  auto object = AnalyticsFilters::read(
      json(R"({"courts":["C"],"date_from":"2025-01-01","date_to":null,"counties":[],"extra":1})"));
  ASSERT_TRUE(object) << object.error();
  EXPECT_EQ(*object, (AnalyticsFilters{.date_from = "2025-01-01", .counties = Texts{}, .courts = Texts{"C"}}));

  // The array form is positional in field order, so ["x"] in the third slot becomes counties.
  auto array = AnalyticsFilters::read(json(R"(["a", null, ["x"], null, null])"));
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(*array, (AnalyticsFilters{.date_from = "a", .counties = Texts{"x"}}));

  EXPECT_EQ(*AnalyticsFilters::read(Json::object()), AnalyticsFilters{});

  // Error texts come from the reader. A nullptr message checks only that the read fails, which is
  // the case for arrays of four or six elements.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"date_from":20250101})", "invalid type: integer `20250101`, expected a string"},
      {R"({"counties":"Adams"})", "invalid type: string \"Adams\", expected a sequence"},
      {R"({"counties":[1]})", "invalid type: integer `1`, expected a string"},
      {R"([null, null, null, null])", nullptr},
      {R"([null, null, null, null, null, null])", nullptr},
  };
  for (const auto& [text, message] : bad) {
    auto read = AnalyticsFilters::read(json(text));
    ASSERT_FALSE(read) << text;
    if (message) {
      EXPECT_EQ(read.error(), message);
    }
  }
}

// to_json writes all five keys in field order, null for absent and [] for an empty list. Reading
// that back gives an equal filter.
TEST(AnalyticsFilterJson, WritesAllFiveKeysWithNullForAbsent) {
  const AnalyticsFilters f{.date_to = "2025-03-01", .case_types = Texts{}};
  EXPECT_EQ(core::to_text(f.to_json()),
            R"({"date_from":null,"date_to":"2025-03-01","counties":null,"case_types":[],"courts":null})");
  EXPECT_EQ(*AnalyticsFilters::read(f.to_json()), f);
}

}  // namespace
