/*
 * Checks KeptCounts, which stores a count under the statement text and its parameters, each with
 * its value and type. It returns the count until it is as old as the keep time given to the
 * constructor. A second constructor argument caps how many counts are kept, and a full store drops
 * one to make room for a new count.
 */
#include "leads/kept_reads.hpp"

#include <gtest/gtest.h>

namespace {

using leads::KeptCounts;
using namespace std::chrono_literals;

TEST(KeptCounts, KeepsACountForItsStatementAndValuesUntilItIsTooOld) {
  KeptCounts counts(30s);
  // t0 is a fixed instant, so the test sets every age it checks.
  const auto t0 = KeptCounts::Clock::time_point{} + 1h;
  const db::Params berks{db::Param("Berks")};
  counts.keep("SELECT COUNT(*) x WHERE c = $1", berks, 42, t0);

  EXPECT_EQ(counts.find("SELECT COUNT(*) x WHERE c = $1", berks, t0 + 29s), 42);
  EXPECT_EQ(counts.find("SELECT COUNT(*) x WHERE c = $1", {db::Param("Adams")}, t0), std::nullopt);
  EXPECT_EQ(counts.find("SELECT COUNT(*) x WHERE c = $1", {db::Param::untyped("Berks")}, t0), std::nullopt)
      << "a value sent as another type is another statement";
  EXPECT_EQ(counts.find("SELECT COUNT(*) x WHERE c = $1", {db::Param("Berks"), db::Param(nullptr)}, t0), std::nullopt);
  EXPECT_EQ(counts.find("SELECT COUNT(*) y WHERE c = $1", berks, t0), std::nullopt);
  // At exactly 30s old the count is no longer returned, though at 29s it was.
  EXPECT_EQ(counts.find("SELECT COUNT(*) x WHERE c = $1", berks, t0 + 30s), std::nullopt);
  // The expired lookup removed the count, so even a younger time finds nothing.
  EXPECT_EQ(counts.find("SELECT COUNT(*) x WHERE c = $1", berks, t0 + 1s), std::nullopt) << "an old count is gone";

  counts.keep("q", {}, 1, t0);
  counts.keep("q", {}, 2, t0 + 10s);  // counted again: the newer count, kept from then on
  // At t0 + 35s the newer count is 25s old and is still returned.
  EXPECT_EQ(counts.find("q", {}, t0 + 35s), 2);
  counts.clear();
  EXPECT_EQ(counts.find("q", {}, t0 + 35s), std::nullopt);
}

TEST(KeptCounts, ValuesThatRunTogetherAreStillDifferentKeys) {
  KeptCounts counts;
  const auto now = KeptCounts::Clock::now();
  counts.keep("q", {db::Param("a|25:b")}, 1, now);
  // Separate values are not merged into one key, so "a|25:b" and the pair "a", "b" stay apart.
  EXPECT_EQ(counts.find("q", {db::Param("a"), db::Param("b")}, now), std::nullopt);
  EXPECT_EQ(counts.find("q", {db::Param("a|25:b")}, now), 1);
}

TEST(KeptCounts, AFullStoreMakesRoomForANewCount) {
  KeptCounts counts(30s, 2);
  const auto t0 = KeptCounts::Clock::time_point{} + 1h;
  counts.keep("a", {}, 1, t0);
  counts.keep("b", {}, 2, t0 + 20s);
  counts.keep("c", {}, 3, t0 + 31s);  // "a" is too old by now and makes the room
  EXPECT_EQ(counts.find("b", {}, t0 + 31s), 2);
  EXPECT_EQ(counts.find("c", {}, t0 + 31s), 3);
  counts.keep("d", {}, 4, t0 + 32s);  // none too old: room is made all the same
  EXPECT_EQ(counts.find("d", {}, t0 + 32s), 4);
}

}  // namespace
