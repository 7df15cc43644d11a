/*
 * Checks that a page of leads writes its leads array, then total, limit and offset in that order.
 * An empty page gives an empty array, and a total of 8589934592 (2^33, above 32 bits) is written
 * exactly.
 */
#include "models/lead_list_result.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LeadListResultJson, PagesWriteTheirLeadsAndTheLimitAndOffsetUsed) {
  // The lead's own text comes from the same to_json, so this test checks only how the page wraps
  // it.
  models::Lead lead{.id = 1, .docket_number = "MJ-1", .county = "Dauphin", .court_office = "MDJ"};
  const std::pair<models::LeadListResult, std::string> cases[] = {
      {{.leads = {}, .total = 0, .limit = 50, .offset = 100}, R"({"leads":[],"total":0,"limit":50,"offset":100})"},
      {{.leads = {lead}, .total = 8589934592, .limit = 1, .offset = 0},
       R"({"leads":[)" + core::to_text(lead.to_json()) + R"(],"total":8589934592,"limit":1,"offset":0})"},
  };
  for (const auto& [page, expected] : cases) EXPECT_EQ(core::to_text(page.to_json()), expected);
}

}  // namespace
