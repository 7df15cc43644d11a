// Parameters and typed row reading against a real server.
#include <gtest/gtest.h>

#include <cmath>

#include "db/pg_pool.hpp"
#include "support/comma_locale.hpp"
#include "support/test_database.hpp"

using testing_support::TestDatabase;

namespace {

// Each parameter is read back with the getter of its kind. pg_typeof on $2 and $3 gives "integer"
// for the std::int32_t and "bigint" for the std::int64_t, so the C++ type of a parameter decides
// its server type.
TEST(PgResult, ParametersRoundTripWithTheirTypes) {
  TestDatabase database;
  auto pool = database.pool();
  // An empty std::optional goes to the server as NULL, so column 6, "$7::text IS NULL", reads as
  // true.
  std::optional<std::string> none;
  auto result = pool->query(
      "SELECT $1, $2, $3, $4, $5, $6, $7::text IS NULL, pg_typeof($2)::text, pg_typeof($3)::text, $8",
      {"it's \"quoted\" ; -- text", std::int32_t{-7}, std::int64_t{9007199254740993}, true, 2.5, nullptr, none,
       std::optional<std::int64_t>(42)});
  ASSERT_TRUE(result) << result.error().message;
  // A getter that fails does not throw. The failure is kept on the Row and read through
  // row.error(), which is why the test checks it last, after all the reads.
  db::Row row(*result, 0);
  EXPECT_EQ(row.text(0), "it's \"quoted\" ; -- text");
  EXPECT_EQ(row.i32(1), -7);
  EXPECT_EQ(row.i64(2), 9007199254740993);
  EXPECT_TRUE(row.boolean(3));
  EXPECT_EQ(row.f64(4), 2.5);
  EXPECT_EQ(row.opt_text(5), std::nullopt);
  EXPECT_TRUE(row.boolean(6));
  EXPECT_EQ(row.text(7), "integer");
  EXPECT_EQ(row.text(8), "bigint");
  EXPECT_EQ(row.opt_i64(9), 42);
  EXPECT_FALSE(row.error()) << row.error()->message;
}

TEST(PgResult, NullsAndNonFiniteDoublesReadAsTheyAre) {
  TestDatabase database;
  auto pool = database.pool();
  // Besides the NULLs, a -INFINITY parameter comes back unchanged. f64 accepts a numeric column
  // (12.50 reads as 12.5), and i64 widens an int2 column. Narrowing the other way is refused in
  // the test below.
  auto result = pool->query("SELECT NULL::int4, NULL::int8, NULL::bool, NULL::float8, $1::float8, 12.50::numeric, 3::int2",
                            {-INFINITY});
  ASSERT_TRUE(result) << result.error().message;
  db::Row row(*result, 0);
  EXPECT_EQ(row.opt_i32(0), std::nullopt);
  EXPECT_EQ(row.opt_i64(1), std::nullopt);
  EXPECT_EQ(row.opt_bool(2), std::nullopt);
  EXPECT_EQ(row.opt_f64(3), std::nullopt);
  EXPECT_EQ(row.f64(4), -INFINITY);
  EXPECT_EQ(row.f64(5), 12.5);
  EXPECT_EQ(row.i64(6), 3);
  EXPECT_FALSE(row.error());
}

TEST(PgResult, DoublesReadTheSameUnderACommaLocale) {
  TestDatabase database;
  auto pool = database.pool();
  // The test stops unless the locale helper reports an empty failure, so the reads below really
  // run under it. They must give the same doubles whatever the decimal separator is.
  testing_support::CommaLocale comma;
  ASSERT_EQ(comma.failure(), "");
  auto result = pool->query("SELECT 2.5::float8, 1234.56::numeric, -1.5e-3::float8");
  ASSERT_TRUE(result) << result.error().message;
  db::Row row(*result, 0);
  EXPECT_EQ(row.f64(0), 2.5);
  EXPECT_EQ(row.f64(1), 1234.56);
  EXPECT_EQ(row.f64(2), -1.5e-3);
  EXPECT_FALSE(row.error()) << row.error()->message;
}

TEST(PgResult, ARequiredNullOrAnotherTypeIsAnErrorThatKeepsTheFirstFailure) {
  TestDatabase database;
  auto pool = database.pool();
  auto result = pool->query("SELECT NULL::text, 5::int8, 'x'::text");
  ASSERT_TRUE(result);
  {
    // Each block builds a fresh Row, so the errors of one block do not carry into the next. Here
    // the null at column 0 fails first, and the later i32 on an int8 column does not replace that
    // message.
    db::Row row(*result, 0);
    row.text(0);
    row.i32(1);
    ASSERT_TRUE(row.error());
    EXPECT_EQ(row.error()->message, "error occurred while decoding column 0: unexpected null; try decoding as an optional");
  }
  {
    db::Row row(*result, 0);
    // A failed read returns a zero value, and its error message names the column's server type.
    EXPECT_EQ(row.i32(1), 0);  // an INT8 does not narrow silently
    ASSERT_TRUE(row.error());
    EXPECT_NE(row.error()->message.find("INT8"), std::string::npos) << row.error()->message;
  }
  {
    db::Row row(*result, 0);
    row.boolean(2);
    EXPECT_TRUE(row.error());
  }
}

// A failed statement does not cost the pool its connection: later statements succeed, and
// open_connections is still 1.
TEST(PgResult, AServerErrorGivesItsMessageAndTheConnectionStaysUsable) {
  TestDatabase database;
  auto pool = database.pool();
  auto bad = pool->query("SELECT * FROM no_such_table");
  ASSERT_FALSE(bad);
  // The message is the server's own text, with no prefix added.
  EXPECT_EQ(bad.error().message, "relation \"no_such_table\" does not exist");
  auto good = pool->query("CREATE TABLE t (n INTEGER)");
  ASSERT_TRUE(good) << good.error().message;
  auto inserted = pool->query("INSERT INTO t VALUES (1), (2)");
  ASSERT_TRUE(inserted);
  // affected() counts the rows the statement wrote: two VALUES tuples give 2.
  EXPECT_EQ(inserted->affected(), 2);
  EXPECT_EQ(pool->open_connections(), 1u);
}

}  // namespace
