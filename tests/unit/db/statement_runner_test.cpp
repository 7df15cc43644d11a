#include "db/statement_runner.hpp"

#include <gtest/gtest.h>

#include "db/app_db/scripts.hpp"

namespace {

using List = std::vector<std::string>;

TEST(SplitStatements, TrimsLinesAndDropsCommentsAndEmptyPieces) {
  std::string script =
      "-- header comment\r\n"
      "  CREATE TABLE a (\r\n"
      "      -- inside\r\n"
      "      id TEXT\r\n"
      "  );\r\n"
      "-- only a comment\n\n;"
      "\n   \n;"
      "INSERT INTO a VALUES ('x')  ;  \n\t\n";
  EXPECT_EQ(db::split_statements(script), (List{"CREATE TABLE a (\nid TEXT\n)", "INSERT INTO a VALUES ('x')"}));
}

TEST(SplitStatements, SplitsAtEverySemicolonWhateverSurroundsIt) {
  EXPECT_EQ(db::split_statements("SELECT 'a;b'"), (List{"SELECT 'a", "b'"}));
  EXPECT_TRUE(db::split_statements("").empty());
}

TEST(SplitStatements, TheBuiltInScriptsSplitIntoWholeStatements) {
  // A stray `;` in a comment or literal would cut a statement in two.
  auto schema = db::split_statements(db::scripts::kSchema);
  EXPECT_EQ(schema.size(), 49u);
  for (const auto& s : schema)
    EXPECT_TRUE(s.starts_with("CREATE TABLE IF NOT EXISTS ") || s.starts_with("CREATE INDEX IF NOT EXISTS ") ||
                s.starts_with("INSERT INTO "))
        << s;
  EXPECT_EQ(db::split_statements(db::scripts::kSeedPlans).size(), 1u);
}

TEST(IsAlreadyApplied, LooksForTheTwoWordsInAnyCase) {
  EXPECT_TRUE(db::is_already_applied("relation \"x\" already exists"));
  EXPECT_TRUE(db::is_already_applied("column \"y\" of relation \"x\" ALREADY EXISTS"));
  EXPECT_TRUE(db::is_already_applied("could not create unique index: Key (a)=(1) is Duplicated"));
  EXPECT_FALSE(db::is_already_applied("insert or update on table \"tenants\" violates foreign key constraint"));
  EXPECT_FALSE(db::is_already_applied("already exist"));
}

}  // namespace
