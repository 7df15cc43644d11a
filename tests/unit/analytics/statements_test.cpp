// The chart statements' shapes that do not show in their answers on small fixtures: where
// the filter's placeholders go, the parameter after them and the bucket patterns.
#include <gtest/gtest.h>

#include "analytics/category_counts.hpp"
#include "analytics/filings_over_time.hpp"
#include "analytics/top_lists.hpp"

namespace {

using namespace analytics;
using Texts = std::vector<std::string>;

// Here placeholders take the $n form. Filter conditions are numbered first ($1 for the date, $2
// for counties), and the limit takes the next number, $3. Its value travels as the text "7".
TEST(AnalyticsStatements, FilterParametersComeFirstAndTheLimitAfterThem) {
  const AnalyticsFilters filters{.date_from = "2025-01-01", .counties = Texts{"Adams", "Berks"}};
  auto charges = top_charges_statement(filters, 7);
  EXPECT_NE(charges.sql.find("l.filing_date >= $1 AND l.county = ANY(CAST($2 AS TEXT[]))"), std::string::npos)
      << charges.sql;
  EXPECT_TRUE(charges.sql.ends_with("ORDER BY value DESC LIMIT $3")) << charges.sql;
  ASSERT_EQ(charges.params.size(), 3u);
  EXPECT_EQ(charges.params[2].value(), "7");
  EXPECT_EQ(charges.params[2].type(), 20u);  // bigint

  // The category count puts the filter directly after "FROM leads l". It binds only the two filter
  // values, with no limit.
  auto counts = category_count_statement(kByCounty, filters);
  EXPECT_NE(counts.sql.find("FROM leads l WHERE l.phase1_status = 'complete' AND l.filing_date >= $1"),
            std::string::npos)
      << counts.sql;
  EXPECT_EQ(counts.params.size(), 2u);
}

// Only the exact texts "Landlord/Tenant" and "Civil" give an equality test. Anything else,
// including the lowercase "civil", a text holding a quote, or no value, falls back to the
// two-value IN list. The chosen type is never bound as a parameter.
TEST(AnalyticsStatements, PlaintiffCaseTypeIsAFixedTextNeverAParameter) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"Landlord/Tenant", "l.case_type = 'Landlord/Tenant'"},
      {"Civil", "l.case_type = 'Civil'"},
      {"civil", "l.case_type IN ('Civil', 'Landlord/Tenant')"},
      {"Criminal' OR 1=1 --", "l.case_type IN ('Civil', 'Landlord/Tenant')"},
      {std::nullopt, "l.case_type IN ('Civil', 'Landlord/Tenant')"},
  };
  for (const auto& [type, condition] : cases) {
    auto s = plaintiff_counts_statement({}, type);
    EXPECT_NE(s.sql.find(std::string("WHERE ") + condition + " AND"), std::string::npos) << s.sql;
    EXPECT_EQ(s.sql.find("OR 1=1"), std::string::npos);
    EXPECT_TRUE(s.params.empty());
  }
}

// Only the lowercase "day" and "month" choose their own patterns. Every other value, including
// "Day", "weekly" and none, gets the ISO week pattern.
TEST(AnalyticsStatements, BucketPatterns) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"day", "YYYY-MM-DD"}, {"month", "YYYY-MM"}, {"week", "IYYY-\"W\"IW"},
      {"Day", "IYYY-\"W\"IW"}, {"weekly", "IYYY-\"W\"IW"}, {std::nullopt, "IYYY-\"W\"IW"},
  };
  for (const auto& [granularity, pattern] : cases) EXPECT_EQ(bucket_pattern(granularity), pattern);
}

}  // namespace
