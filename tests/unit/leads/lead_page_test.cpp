// Which page reads share their walk with parallel workers: the deep ones that probe many
// leads, not the first pages, where starting the workers costs more than they save.
#include "leads/lead_page.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LeadPageStatements, OnlyDeepHearingOrderedPagesReadWithWorkers) {
  for (const char* direction : {"desc", "asc"}) {
    auto statements = leads::lead_page_statements({}, "next_hearing_date", direction);
    ASSERT_EQ(statements.runs.size(), 2u) << direction;
    // Descending, the leads without a dated hearing come first.
    const auto& undated = statements.runs[direction == std::string("desc") ? 0 : 1];
    const auto& dated = statements.runs[direction == std::string("desc") ? 1 : 0];
    EXPECT_EQ(undated.page(50, 0).parallel_workers, 0) << direction;
    EXPECT_EQ(undated.page(50, 1000).parallel_workers, 0) << direction;
    EXPECT_GT(undated.page(50, 100000).parallel_workers, 0) << direction;
    EXPECT_GT(dated.page(50, 0).parallel_workers, 0) << direction;
    EXPECT_GT(dated.page(50, 100000).parallel_workers, 0) << direction;
    EXPECT_NE(undated.select.find("NOT EXISTS"), std::string::npos) << direction;
  }
  for (const char* key : {"filing_date", "county", "claim_amount"}) {
    auto statements = leads::lead_page_statements({}, key, std::nullopt);
    ASSERT_EQ(statements.runs.size(), 1u) << key;
    EXPECT_EQ(statements.runs[0].page(50, 100000).parallel_workers, 0) << key;
  }
}

}  // namespace
