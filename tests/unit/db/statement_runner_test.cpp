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

bool starts_with_any(const std::string& s, std::initializer_list<std::string_view> prefixes) {
  for (auto p : prefixes)
    if (s.starts_with(p)) return true;
  return false;
}

TEST(SplitStatements, TheBuiltInScriptsSplitIntoWholeStatements) {
  // A stray `;` in a comment or literal would cut a statement in two.
  auto schema = db::split_statements(db::scripts::schema_script());
  EXPECT_EQ(schema.size(), 52u);
  for (const auto& s : schema)
    EXPECT_TRUE(starts_with_any(s, {"CREATE TABLE IF NOT EXISTS ", "CREATE INDEX IF NOT EXISTS ", "INSERT INTO "})) << s;
  auto migration = db::split_statements(db::scripts::migration_script());
  EXPECT_EQ(migration.size(), 36u);
  for (const auto& s : migration)
    EXPECT_TRUE(starts_with_any(s, {"CREATE TABLE IF NOT EXISTS ", "CREATE INDEX IF NOT EXISTS ", "INSERT INTO ",
                                    "ALTER TABLE ", "DROP TABLE IF EXISTS ", "DROP INDEX IF EXISTS "}))
        << s;
  EXPECT_EQ(db::split_statements(db::scripts::seed_plans_statement()).size(), 1u);
  for (const auto& migration : db::scripts::data_migrations())
    for (const auto& s : db::split_statements(migration.script)) EXPECT_TRUE(s.starts_with("UPDATE ")) << s;
}

TEST(IsAlreadyApplied, LooksForTheTwoWordsInAnyCase) {
  EXPECT_TRUE(db::is_already_applied("relation \"x\" already exists"));
  EXPECT_TRUE(db::is_already_applied("column \"y\" of relation \"x\" ALREADY EXISTS"));
  EXPECT_TRUE(db::is_already_applied("could not create unique index: Key (a)=(1) is Duplicated"));
  EXPECT_FALSE(db::is_already_applied("insert or update on table \"tenants\" violates foreign key constraint"));
  EXPECT_FALSE(db::is_already_applied("already exist"));
}

}  // namespace
