// The statement log the benchmarks replay: what this thread ran, in order, with its values
// and database; nothing of other threads, nothing once it ends.
#include <gtest/gtest.h>

#include <thread>

#include "db/pg_pool.hpp"
#include "db/statement_log.hpp"
#include "support/test_database.hpp"

using testing_support::TestDatabase;

namespace {

std::vector<std::string> sql_of(const db::StatementLog& log) {
  std::vector<std::string> sql;
  for (const auto& s : log.statements()) sql.push_back(s.sql);
  return sql;
}

TEST(StatementLog, HoldsWhatThisThreadRanWithItsValuesAndDatabaseWhileItLives) {
  TestDatabase database;
  auto pool = database.pool({.max_connections = 2});
  const std::string name = database.scalar("SELECT current_database()");
  ASSERT_TRUE(pool->query("SELECT 0"));  // before the log: not in it

  db::StatementLog log;
  ASSERT_TRUE(pool->query("SELECT $1::int + 1", {std::int32_t{41}}));
  std::thread([&] { ASSERT_TRUE(pool->query("SELECT 'other thread'")); }).join();
  {
    db::StatementLog inner;
    ASSERT_TRUE(pool->query("SELECT 'inner'"));
    EXPECT_EQ(sql_of(inner), std::vector<std::string>{"SELECT 'inner'"});
  }
  EXPECT_FALSE(pool->query("SELECT 1/0"));  // a failing statement was still sent
  ASSERT_TRUE(pool->read_prepared("SELECT 'prepared'"));

  EXPECT_EQ(sql_of(log), (std::vector<std::string>{"SELECT $1::int + 1", "SELECT 1/0", "SELECT 'prepared'"}));
  const db::LoggedStatement& first = log.statements().front();
  EXPECT_EQ(first.database, name);
  ASSERT_EQ(first.params.size(), 1u);
  EXPECT_EQ(first.params[0].value(), "41");
  EXPECT_FALSE(first.prepared);
  EXPECT_TRUE(log.statements().back().prepared);
}

}  // namespace
