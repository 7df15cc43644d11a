// Which page reads share their walk with parallel workers: the deep ones that probe many
// leads, not the first pages, where starting the workers costs more than they save.
#include "leads/lead_page.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LeadPageStatements, OnlyDeepHearingOrderedPagesReadWithWorkers) {
  for (const char* direction : {"desc", "asc"}) {
    auto statements = leads::lead_page_statements({}, "next_hearing_date", direction);
    ASSERT_EQ(statements.runs.size(), 2u) << direction;
    // The leads without a dated hearing come last in either direction.
    const auto& dated = statements.runs[0];
    const auto& undated = statements.runs[1];
    EXPECT_EQ(undated.page(50, 0).parallel_workers, 0) << direction;
    EXPECT_EQ(undated.page(50, 1000).parallel_workers, 0) << direction;
    EXPECT_GT(undated.page(50, 100000).parallel_workers, 0) << direction;
    EXPECT_GT(dated.page(50, 0).parallel_workers, 0) << direction;
    EXPECT_GT(dated.page(50, 100000).parallel_workers, 0) << direction;
    EXPECT_NE(undated.select.find("NOT EXISTS"), std::string::npos) << direction;
  }
  for (const char* key : {"filing_date", "county", "claim_amount"}) {
    auto statements = leads::lead_page_statements({}, key, std::nullopt);
    // A chosen column reads its blanks in a run of their own, after the others.
    ASSERT_EQ(statements.runs.size(), key == std::string("filing_date") ? 1u : 2u) << key;
    for (const auto& run : statements.runs) EXPECT_EQ(run.page(50, 100000).parallel_workers, 0) << key;
    if (statements.runs.size() == 2) EXPECT_NE(statements.runs[1].select.find("IS NULL"), std::string::npos) << key;
  }
}

}  // namespace
