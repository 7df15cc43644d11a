/*
 * Checks the WHERE-clause builder for claimed leads. Each filter value that is set appends one
 * condition and one bound parameter, in a fixed order. Placeholders are numbered from the first
 * free index the caller passes, while $1 stays the tenant's. Starting the same filter at a
 * different index only shifts the numbers, so two queries with different leading parameters can
 * share one filter. An id list that is present but empty sets matches_nothing instead of producing
 * a usable condition.
 */
#include "claims/claimed_lead_filter.hpp"

#include <gtest/gtest.h>

namespace {

using claims::build_claimed_lead_conditions;
using claims::ClaimedLeadFilter;

// The parameters as "<type oid>:<text>" for comparison.
std::vector<std::string> shown(const db::Params& params) {
  // Prints each parameter as its type number, a colon and its text, with NULL where it has no
  // value, so a whole parameter list compares as one vector and a boolean never equals a text with
  // the same letters.
  std::vector<std::string> out;
  for (const auto& p : params) out.push_back(std::to_string(p.type()) + ":" + p.value().value_or("NULL"));
  return out;
}

TEST(ClaimedLeadConditions, EveryValueInTableOrderNumberedFromTheFirstFreePlaceholder) {
  const ClaimedLeadFilter all{.enriched = false,
                              .claimed_from = "2025-03-01",
                              .claimed_to = "",
                              .search = "a%b",
                              .exported = true,
                              .validated = false,
                              .lead_ids = std::vector<std::int64_t>{7, -3, 7}};
  // Starting at 4 gives one number per set field in table order: enriched $4, the two dates $5 and
  // $6, search $7, exported $8, validated $9 and the id list $10.
  const auto page = build_claimed_lead_conditions(all, 4);
  EXPECT_EQ(page.sql,
            "tenant_id = $1 AND enriched = $4 AND LEFT(claimed_at, 10) >= $5 AND LEFT(claimed_at, 10) <= $6"
            " AND docket_number ILIKE $7 AND exported = $8 AND validated = $9"
            " AND lead_id = ANY(CAST($10 AS BIGINT[]))");
  // The search is wrapped in percent signs as given, so its own % stays a wildcard. The empty
  // claimed_to still counts as set and binds an empty text. The id list keeps its duplicate and
  // its negative value.
  EXPECT_EQ(shown(page.params), (std::vector<std::string>{"16:f", "25:2025-03-01", "25:", "25:%a%b%", "16:t", "16:f",
                                                          "0:{7,-3,7}"}));
  EXPECT_FALSE(page.matches_nothing);

  // Starting at 2 moves every placeholder down by two, so the same seven conditions end with the
  // id list on $8.
  const auto count = build_claimed_lead_conditions(all, 2);
  EXPECT_EQ(count.sql.substr(0, 34), "tenant_id = $1 AND enriched = $2 A");
  EXPECT_TRUE(count.sql.ends_with("lead_id = ANY(CAST($8 AS BIGINT[]))")) << count.sql;
}

TEST(ClaimedLeadConditions, AbsentValuesAddNothingAndAnEmptyIdListMatchesNothing) {
  // A default-constructed filter sets nothing, so only the tenant condition remains and no
  // parameter is bound.
  const auto none = build_claimed_lead_conditions({}, 4);
  EXPECT_EQ(none.sql, "tenant_id = $1");
  EXPECT_TRUE(none.params.empty());
  EXPECT_FALSE(none.matches_nothing);

  // Unset fields leave no gap in the numbering: search takes $2 and validated $3. An empty search
  // becomes the pattern %%, which matches any docket number.
  const auto gaps = build_claimed_lead_conditions({.search = "", .validated = true}, 2);
  EXPECT_EQ(gaps.sql, "tenant_id = $1 AND docket_number ILIKE $2 AND validated = $3");
  EXPECT_EQ(shown(gaps.params), (std::vector<std::string>{"25:%%", "16:t"}));

  // An empty id list can match no row, so the result carries the matches_nothing flag for the
  // caller to act on.
  const auto empty_ids = build_claimed_lead_conditions({.enriched = true, .lead_ids = std::vector<std::int64_t>{}}, 2);
  EXPECT_TRUE(empty_ids.matches_nothing);
}

}  // namespace
