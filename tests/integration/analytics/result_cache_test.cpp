// The analytics result cache on a real application database: expiry against an injected
// clock, the rows written, and the cache-or-compute sequence around it (unreadable entries,
// a failing cache).
#include <date/date.h>
#include <gtest/gtest.h>

#include <sstream>

#include "analytics/cache_key.hpp"
#include "analytics/category_counts.hpp"
#include "core/utc_time.hpp"
#include "leads/leads_database.hpp"
#include "support/fresh_app_database.hpp"

namespace {

using namespace std::chrono;
using testing_support::FreshAppDatabase;
using testing_support::TestDatabase;

core::SystemTime at(const char* rfc3339) {
  std::istringstream in(rfc3339);
  core::SystemTime t;
  in >> date::parse("%FT%T", t);
  return t;
}

TEST(AnalyticsResultCache, EntriesLiveUntilStrictlyBeforeTheirExpiry) {
  FreshAppDatabase fresh;
  const auto written = at("2025-03-01T10:00:00");
  ASSERT_TRUE(fresh.app.set_cache_entry("analytics:k", "global", "analytics", "[1]", 2, written));
  EXPECT_EQ(fresh.database.scalar("SELECT expires_at FROM query_cache WHERE cache_key = 'analytics:k'"),
            "2025-03-01T12:00:00+00:00");
  EXPECT_EQ(fresh.database.scalar("SELECT tenant_id || '/' || query_type FROM query_cache"), "global/analytics");

  const std::pair<core::SystemTime, bool> reads[] = {
      {written, true},
      {written + hours(2) - milliseconds(1), true},
      {written + hours(2), false},  // expiry equal to now is gone
      {written + hours(3), false},
  };
  for (const auto& [now, live] : reads) {
    auto entry = fresh.app.get_cache_entry("analytics:k", now);
    ASSERT_TRUE(entry) << entry.error().text();
    EXPECT_EQ(entry->has_value(), live) << core::format_rfc3339(now);
    if (live) {
      EXPECT_EQ(**entry, "[1]");
    }
  }
  EXPECT_FALSE(fresh.app.get_cache_entry("analytics:other", written)->has_value());

  // A later write overwrites data and expiry and keeps the row's creation time.
  const std::string created = fresh.database.scalar("SELECT created_at FROM query_cache");
  ASSERT_TRUE(fresh.app.set_cache_entry("analytics:k", "global", "analytics", "[2]", 8760, written + hours(5)));
  EXPECT_EQ(**fresh.app.get_cache_entry("analytics:k", written + hours(5)), "[2]");
  EXPECT_EQ(fresh.database.scalar("SELECT expires_at FROM query_cache"), "2026-03-01T15:00:00+00:00");
  EXPECT_EQ(fresh.database.scalar("SELECT created_at FROM query_cache"), created);
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM query_cache"), "1");
}

class CachedChart : public ::testing::Test {
 protected:
  void SetUp() override {
    court.exec_script(
        "INSERT INTO leads (id, case_type, phase1_status) VALUES (1, 'Civil', 'complete'), (2, 'Civil', 'complete'),"
        " (3, 'Traffic', 'complete')");
    auto connected = leads::LeadsDatabase::connect(court.url());
    if (!connected) throw std::runtime_error(connected.error().text());
    leads_db.emplace(std::move(*connected));
  }

  analytics::Outcome<std::vector<analytics::ChartDataPoint>> by_type() {
    return analytics::get_category_counts({fresh.app, *leads_db}, analytics::kByType, {});
  }
  std::string key() const { return analytics::generate_generic_cache_key("analytics:by_type", analytics::AnalyticsFilters{}.to_json()); }
  std::string stored() { return fresh.database.scalar("SELECT data_json FROM query_cache WHERE cache_key = $1", {key()}); }

  FreshAppDatabase fresh;
  TestDatabase court{TestDatabase::Contents::CourtRecords};
  std::optional<leads::LeadsDatabase> leads_db;
};

const std::vector<analytics::ChartDataPoint> kCounts = {{"Civil", 2}, {"Traffic", 1}};
const char* kCountsText = R"([{"label":"Civil","value":2},{"label":"Traffic","value":1}])";

TEST_F(CachedChart, AReadableEntryAnswersAndAnUnreadableOneIsComputedAgain) {
  EXPECT_EQ(by_type(), kCounts);
  EXPECT_EQ(stored(), kCountsText);

  // The entry answers, not the court records.
  court.exec("DELETE FROM leads WHERE id = 3");
  EXPECT_EQ(by_type(), kCounts);

  for (const char* unreadable : {"not json", R"([{"label":"Civil"}])", R"({"label":"Civil","value":2})", "[1]"}) {
    fresh.database.exec("UPDATE query_cache SET data_json = $1", {unreadable});
    EXPECT_EQ(by_type(), (std::vector<analytics::ChartDataPoint>{{"Civil", 2}})) << unreadable;
    EXPECT_EQ(stored(), R"([{"label":"Civil","value":2}])") << unreadable;
  }
}

TEST_F(CachedChart, WithoutACacheEveryRequestStillAnswersAndSaysWhyItWroteNothing) {
  fresh.database.exec("DROP TABLE query_cache");
  for (int run = 0; run < 2; ++run) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(by_type(), kCounts);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[cache] Failed to set cache entry for " + key() + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("query_cache"), std::string::npos) << err;
  }
}

TEST_F(CachedChart, AFailedComputationIsAnsweredAndNothingCached) {
  court.exec("ALTER TABLE leads RENAME TO leads_elsewhere");
  auto failed = by_type();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "relation \"leads\" does not exist");
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM query_cache"), "0");
}

}  // namespace
