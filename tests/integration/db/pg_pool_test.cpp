// The connection pool's bounds: at most five connections, three seconds to get one, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "db/app_database.hpp"
#include "db/pg_pool.hpp"
#include "support/fresh_app_database.hpp"
#include "support/test_database.hpp"

using namespace std::chrono_literals;
using testing_support::TestDatabase;

namespace {

using Clock = std::chrono::steady_clock;

// Counts server sessions on this database except the one running the count, so the TestDatabase's
// own connection is left out.
int server_connections(TestDatabase& database) {
  return std::stoi(database.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND pid <> pg_backend_pid()"));
}

// Holds five pooled connections at once. A sixth request then waits out the acquire time-out and
// fails without opening a sixth server session.
TEST(PgPool, GivesOutAtMostFiveAndTheSixthFailsAfterTheAcquireTimeOut) {
  testing_support::FreshAppDatabase fresh;
  auto& database = fresh.database;
  auto* app = &fresh.app;
  std::vector<db::PooledConnection> held;
  for (int i = 0; i < 5; ++i) {
    auto c = app->acquire();
    ASSERT_TRUE(c) << c.error().text();
    // Moving the connection into held keeps it checked out until the vector element is destroyed.
    held.push_back(std::move(*c));
  }
  EXPECT_EQ(server_connections(database), 5);
  auto start = Clock::now();
  // query() acquires a connection itself, so it is the sixth request.
  auto sixth = app->query("SELECT 1");
  auto waited = Clock::now() - start;
  ASSERT_FALSE(sixth);
  EXPECT_EQ(sixth.error().text(), "Database error: pool timed out while waiting for an open connection");
  // The 2900 ms lower bound allows timer slack around the three-second wait. The 10 s upper bound
  // rules out an unbounded wait.
  EXPECT_GE(waited, 2900ms);
  EXPECT_LT(waited, 10s);
  EXPECT_EQ(server_connections(database), 5);
  // Destroying one PooledConnection returns it to the pool.
  held.pop_back();
  EXPECT_TRUE(app->query("SELECT 1"));  // a returned connection serves the next request
  // The returned connection is reused, not closed and reopened, so the count stays at 5.
  EXPECT_EQ(app->pool().open_connections(), 5u);
}

TEST(PgPool, AWaitingRequestGetsTheNextReturnedConnection) {
  TestDatabase database;
  // With a single slot, the second acquire on another thread must block while first is held.
  auto pool = database.pool({.max_connections = 1});
  auto first = pool->acquire();
  ASSERT_TRUE(first);
  auto waiter = std::async(std::launch::async, [&] {
    auto c = pool->acquire();
    return c ? std::string("ok") : c.error().message;
  });
  // No result after 300 ms shows the waiter is blocked, not failed.
  EXPECT_EQ(waiter.wait_for(300ms), std::future_status::timeout);
  { auto release = std::move(*first); }
  EXPECT_EQ(waiter.get(), "ok");
}

// With one slot held, four threads queue in turn. Each records its index, or -1 on a failed
// acquire, under the mutex.
TEST(PgPool, WaitersAreServedInArrivalOrder) {
  TestDatabase database;
  auto pool = database.pool({.max_connections = 1});
  auto held = pool->acquire();
  ASSERT_TRUE(held);
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::future<void>> waiters;
  for (int i = 0; i < 4; ++i) {
    // Each waiter's connection is released at the end of its lambda, which hands it to the next
    // waiter in the queue.
    waiters.push_back(std::async(std::launch::async, [&, i] {
      auto c = pool->acquire();
      std::lock_guard lock(mutex);
      order.push_back(c ? i : -1);
    }));
    // Each one takes its place in the queue before the next one starts.
    while (pool->waiting() != static_cast<std::size_t>(i + 1)) std::this_thread::yield();
  }
  { auto release = std::move(*held); }
  // Releasing held starts the chain, and get() waits for all four to finish.
  for (auto& w : waiters) w.get();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

// Terminating every other backend on the database kills the pool's idle connection. The next query
// must still succeed on a replacement, and the open count stays 1, so the dead connection is not
// counted as well.
TEST(PgPool, ADeadIdleConnectionIsReplacedBeforeItIsHandedOut) {
  TestDatabase database;
  auto pool = database.pool();
  ASSERT_TRUE(pool->query("SELECT 1"));
  database.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                "AND pid <> pg_backend_pid()");
  auto again = pool->query("SELECT 2");
  EXPECT_TRUE(again) << again.error().message;
  EXPECT_EQ(pool->open_connections(), 1u);
}

// Runs the same check on three read paths, each with its own database and pool: read(), query() on
// a pool created with reads_only, and read_in_parallel() with 2 workers.
TEST(PgPool, AReadOnAConnectionThatDiedWhileIdleRunsAgainOnAFreshOne) {
  using Read = std::expected<db::PgResult, db::PgError> (*)(db::PgPool&, std::string_view);
  struct Case {
    const char* what;
    bool reads_only;
    Read read;
  } cases[] = {
      {"read() on any pool", false, [](db::PgPool& pool, std::string_view sql) { return pool.read(sql); }},
      {"query() on a reads-only pool", true, [](db::PgPool& pool, std::string_view sql) { return pool.query(sql); }},
      {"read_in_parallel()", false,
       [](db::PgPool& pool, std::string_view sql) { return pool.read_in_parallel(sql, {}, 2); }},
  };
  for (const auto& c : cases) {
    TestDatabase database;
    auto pool = database.pool({.reads_only = c.reads_only});
    auto read = [&](std::string_view sql) { return c.read(*pool, sql); };
    ASSERT_TRUE(read("SELECT 1")) << c.what;
    database.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                  "AND pid <> pg_backend_pid()");
    // The first read after the kill must return the right value on a fresh connection, leaving
    // exactly one open.
    auto again = read("SELECT 2");
    ASSERT_TRUE(again) << c.what << ": " << again.error().message;
    EXPECT_EQ(again->raw(0, 0), "2") << c.what;
    EXPECT_EQ(pool->open_connections(), 1u) << c.what;
    // A statement's own failure is its answer.
    EXPECT_EQ(read("SELECT 1/0").error().message, "division by zero") << c.what;
  }
}

// A single slot makes every call share one session. pg_prepared_statements is per session, so a
// count of 1 after two calls means the text was prepared once.
TEST(PgPool, APreparedReadIsPreparedOncePerConnectionAndAgainOnAFreshOne) {
  TestDatabase database;
  auto pool = database.pool({.max_connections = 1});
  constexpr std::string_view kDouble = "SELECT $1::int * 2";
  auto doubled = [&](std::int32_t value) {
    auto result = pool->read_prepared(kDouble, {value});
    return result ? std::string(result->raw(0, 0)) : result.error().message;
  };
  auto times_prepared = [&] {
    auto count = pool->read("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = 'SELECT $1::int * 2'");
    return count ? std::string(count->raw(0, 0)) : count.error().message;
  };
  EXPECT_EQ(doubled(21), "42");
  EXPECT_EQ(doubled(5), "10");
  EXPECT_EQ(times_prepared(), "1");

  {
    // Prepared inside a transaction that is rolled back, it is still there afterwards.
    auto connection = pool->acquire();
    ASSERT_TRUE(connection) << connection.error().message;
    // BEGIN and ROLLBACK around exec_prepared check that a statement prepared inside a rolled-back
    // transaction can still be run afterwards on the same connection.
    ASSERT_TRUE((*connection)->exec_script("BEGIN"));
    ASSERT_TRUE((*connection)->exec_prepared("SELECT $1::text", {std::string("in")}));
    ASSERT_TRUE((*connection)->exec_script("ROLLBACK"));
    auto after = (*connection)->exec_prepared("SELECT $1::text", {std::string("after")});
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(after->raw(0, 0), "after");
  }

  // A text that does not prepare gives its own error each time: nothing of it is kept.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(pool->read_prepared("SELECT nothing_here").error().message, "column \"nothing_here\" does not exist");

  // Killing the backend discards its prepared statements. doubled(4) gives 8 on the new session,
  // where the count is again 1.
  database.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                "AND pid <> pg_backend_pid()");
  EXPECT_EQ(doubled(4), "8");  // prepared again on the fresh connection
  EXPECT_EQ(times_prepared(), "1");
}

// read_in_parallel() with 7 runs the statement in a read-only transaction with 7 workers per
// gather and parallel_setup_cost 100. The values read first must differ from these, so the change
// is visible.
TEST(PgPool, AReadInParallelHasItsWorkersAndReadOnlyTransactionForItsOwnStatementOnly) {
  TestDatabase database;
  auto pool = database.pool({.max_connections = 1});
  constexpr std::string_view kSettings =
      "SELECT current_setting('max_parallel_workers_per_gather'), current_setting('transaction_read_only'), "
      "current_setting('parallel_setup_cost')";
  auto before = pool->query(kSettings);
  ASSERT_TRUE(before) << before.error().message;
  ASSERT_NE(before->raw(0, 0), "7");
  ASSERT_NE(before->raw(0, 2), "100");

  auto widened = pool->read_in_parallel(kSettings, {}, 7);
  ASSERT_TRUE(widened) << widened.error().message;
  EXPECT_EQ(widened->raw(0, 0), "7");
  EXPECT_EQ(widened->raw(0, 1), "on");
  EXPECT_EQ(widened->raw(0, 2), "100");
  // A write inside fails with the server's read-only error, and a statement error keeps the
  // server's text.
  EXPECT_EQ(pool->read_in_parallel("CREATE TEMP TABLE written (x INT)", {}, 7).error().message,
            "cannot execute CREATE TABLE in a read-only transaction");
  EXPECT_EQ(pool->read_in_parallel("SELECT 1/0", {}, 7).error().message, "division by zero");

  // The one connection afterwards, after a success and after failures: out of the
  // transaction, with the server's own setting, free to write.
  auto after = pool->query(kSettings);
  ASSERT_TRUE(after) << after.error().message;
  // Back on the one connection: settings as before, transaction_read_only off, and a temp table
  // can be created. So the transaction was ended and its settings undone after both success and
  // failure.
  EXPECT_EQ(after->raw(0, 0), before->raw(0, 0));
  EXPECT_EQ(after->raw(0, 1), "off");
  EXPECT_EQ(after->raw(0, 2), before->raw(0, 2));
  EXPECT_TRUE(pool->query("CREATE TEMP TABLE written (x INT)"));
  EXPECT_EQ(pool->open_connections(), 1u);
}

// With idle_timeout 1 s, the connection left idle after one query must close both in the pool's
// count and on the server. The loop polls every 50 ms for up to 30 s.
TEST(PgPool, IdleConnectionsAreClosed) {
  TestDatabase database;
  auto pool = database.pool({.idle_timeout = 1s});
  ASSERT_TRUE(pool->query("SELECT 1"));
  EXPECT_EQ(pool->open_connections(), 1u);
  auto deadline = Clock::now() + 30s;
  while ((pool->open_connections() != 0 || server_connections(database) != 0) && Clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(pool->open_connections(), 0u);
  EXPECT_EQ(server_connections(database), 0);
}

TEST(PgPool, AFailedConnectionFreesItsSlotAndSaysNothingOfTheUrl) {
  TestDatabase database;
  std::string url = database.url();
  std::string wrong = url;
  // Only the password in the URL is swapped, so the same server refuses the login.
  wrong.replace(wrong.find(database.password()), database.password().size(), "wrong-password-123");
  auto options = db::ConnectOptions::parse(wrong);
  ASSERT_TRUE(options);
  auto pool = db::PgPool::create(std::move(*options), {.max_connections = 1});
  // Two failures in a row with max_connections 1 show that the first failed connect freed the only
  // slot. Each message keeps the server's authentication text but names neither the password, the
  // database nor the host.
  for (int i = 0; i < 2; ++i) {
    auto c = pool->acquire();
    ASSERT_FALSE(c);
    EXPECT_NE(c.error().message.find("password authentication failed"), std::string::npos) << c.error().message;
    EXPECT_EQ(c.error().message.find("wrong-password-123"), std::string::npos);
    EXPECT_EQ(c.error().message.find(database.name()), std::string::npos) << c.error().message;
    EXPECT_EQ(c.error().message.find(database.host()), std::string::npos) << c.error().message;
  }
  EXPECT_EQ(pool->open_connections(), 0u);
}

// A 1 s limit stops pg_sleep(60), and the message gives the limit in seconds.
TEST(PgPool, AStatementPastTheTimeLimitIsStoppedWithAClearError) {
  TestDatabase database;
  auto pool = database.pool({.statement_timeout = 1s});
  auto slow = pool->query("SELECT pg_sleep(60)");
  ASSERT_FALSE(slow);
  EXPECT_EQ(slow.error().message, "query took longer than 1 s and was stopped");
  // The connection goes on serving, still under the limit.
  EXPECT_EQ(pool->query("SELECT current_setting('statement_timeout')")->raw(0, 0), "1s");
  // Other failures keep the server's text.
  EXPECT_EQ(pool->query("SELECT 1/0").error().message, "division by zero");
}

// from_env reads DATABASE_STATEMENT_TIMEOUT_SECS. Unset, empty, non-numeric, negative or suffixed
// values such as "5s" give 30, while "5" and "0" are taken as they are.
TEST(PoolSettings, TheStatementLimitIsASettingOf30SecondsByDefault) {
  const struct {
    std::optional<const char*> value;
    long seconds;
  } cases[] = {{std::nullopt, 30}, {"5", 5}, {"0", 0}, {"", 30}, {"ten", 30}, {"-1", 30}, {"5s", 30}};
  for (const auto& c : cases) {
    if (c.value) setenv("DATABASE_STATEMENT_TIMEOUT_SECS", *c.value, 1);
    else unsetenv("DATABASE_STATEMENT_TIMEOUT_SECS");
    EXPECT_EQ(db::PoolSettings::from_env().statement_timeout.count(), c.seconds) << c.value.value_or("unset");
  }
  // Removes the variable so later tests see the default.
  unsetenv("DATABASE_STATEMENT_TIMEOUT_SECS");
}

}  // namespace
