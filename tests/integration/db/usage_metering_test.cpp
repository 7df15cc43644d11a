// Usage events and plan-limit checks against UTC days and billing periods.
#include <gtest/gtest.h>

#include <regex>

#include "core/utc_time.hpp"
#include "support/fresh_app_database.hpp"

using testing_support::FreshAppDatabase;

namespace {

using std::chrono::system_clock;

class UsageMetering : public ::testing::Test {
 protected:
  // Every limit column of the 'metered' plan has a different value, 11 to 19. 'late' shares that
  // plan and is used for the day-boundary case. The other three tenants cover an unlimited plan,
  // the free plan and a NULL plan.
  void SetUp() override {
    // A plan with a different limit in every column, so each check shows which one it used.
    sql.exec_script(
        "INSERT INTO subscription_plans (id, name, max_leads_daily, max_leads_monthly, max_enrichments_daily,"
        " max_enrichments_monthly, max_address_validations_daily, max_address_validations_monthly,"
        " max_exports_daily, max_presorts_daily, max_presorts_monthly)"
        " VALUES ('metered', 'Metered', 11, 12, 13, 14, 15, 16, 17, 18, 19);"
        "INSERT INTO tenants (id, name, plan_id) VALUES ('metered', 'M', 'metered'), ('late', 'L', 'metered'),"
        " ('unlimited', 'U', 'enterprise'), ('free-tier', 'F', 'free'), ('no-plan', 'N', NULL)");
  }

  // An ASSERT inside this void helper ends only the helper. The test then goes on, with the
  // failure recorded.
  void record(const std::string& tenant, const std::string& type, int quantity) {
    auto id = app.record_usage_event(tenant, std::nullopt, type, quantity);
    ASSERT_TRUE(id) << id.error().text();
  }
  // An event of this billing period that is not of today.
  void record_earlier_this_month(const std::string& tenant, const std::string& type, int quantity) {
    // The billing_period is the current month, but created_at lies far in the past. The event
    // therefore counts toward the monthly sum but not toward today's. For lead_claim, daily is 3 +
    // 4 = 7 and monthly is 7 + 5 = 12.
    sql.exec("INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at) "
             "VALUES (gen_random_uuid()::text, $1, $2, $3, $4, '1999-12-31T12:00:00+00:00')",
             {tenant, type, quantity, core::utc_month(system_clock::now())});
  }

  FreshAppDatabase fresh;
  testing_support::TestDatabase& sql = fresh.database;
  db::AppDatabase& app = fresh.app;
};

TEST_F(UsageMetering, CheckQuotaComparesThePeriodsSumWithThePlansLimit) {
  record("metered", "lead_claim", 3);
  record("metered", "lead_claim", 4);
  record_earlier_this_month("metered", "lead_claim", 5);
  record("metered", "enrichment", 13);
  record("metered", "address_validation", 20);
  record("metered", "export", 2);
  record("metered", "export_cloud", 9);
  record("metered", "ai_generation", 4);
  record("metered", "presort", 0);
  record("unlimited", "lead_claim", 5);
  auto yesterday = system_clock::now() - std::chrono::hours(24);
  // 100 lead claims at 23:59:59 UTC yesterday. The 'late' case expects 0 used today, which shows
  // that days are taken as UTC dates.
  sql.exec("INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at) "
           "VALUES ('y', 'late', 'lead_claim', 100, $1, $2)",
           {core::utc_month(yesterday), core::utc_date(yesterday) + "T23:59:59+00:00"});

  using Limit = std::optional<std::int32_t>;
  // used, limit and remaining are what check_quota reports. limit and remaining are std::nullopt
  // when the plan has no limit.
  struct Case {
    std::string tenant, event_type;
    bool monthly;
    std::int32_t used;
    Limit limit, remaining;
    bool allowed;
  } cases[] = {
      {"metered", "lead_claim", false, 7, 11, 4, true},             // below
      {"metered", "lead_claim", true, 12, 12, 0, false},            // at
      {"metered", "enrichment", false, 13, 13, 0, false},           // at
      {"metered", "enrichment", true, 13, 14, 1, true},
      {"metered", "address_validation", false, 20, 15, 0, false},   // above
      {"metered", "address_validation", true, 20, 16, 0, false},
      {"metered", "export", false, 2, 17, 15, true},
      {"metered", "presort", false, 0, 18, 18, true},
      {"metered", "presort", true, 0, 19, 19, true},
      {"metered", "export", true, 0, 0, 0, false},                  // no plan column
      {"metered", "export_cloud", false, 0, 0, 0, false},
      {"metered", "ai_generation", true, 0, 0, 0, false},
      {"metered", "Lead_claim", false, 0, 0, 0, false},
      {"unlimited", "lead_claim", false, 5, std::nullopt, std::nullopt, true},
      {"free-tier", "enrichment", false, 0, 0, 0, false},           // a limit of 0
      {"no-plan", "lead_claim", false, 0, 10, 10, true},            // limited as "free"
      {"late", "lead_claim", false, 0, 11, 11, true},               // yesterday 23:59:59 UTC
  };
  // SCOPED_TRACE labels any failure below with the case's tenant, event type and period.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenant + " " + c.event_type + (c.monthly ? " monthly" : " daily"));
    // The cases work out as follows. remaining is limit minus used, and never below 0:
    // address_validation uses 20 against 15 and gets 0. Reaching the limit is already refused: 12
    // of 12. An event type with no plan column (export monthly, export_cloud, ai_generation, or
    // the differently cased 'Lead_claim') reports 0, 0, 0 and is refused. The 2 recorded exports
    // are not summed for the monthly check. A limit of 0 refuses even at 0 used.
    auto result = app.check_quota(c.tenant, c.event_type, c.monthly);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->used, c.used);
    EXPECT_EQ(result->limit, c.limit);
    EXPECT_EQ(result->remaining, c.remaining);
    EXPECT_EQ(result->allowed, c.allowed);
  }
}

TEST_F(UsageMetering, AnUnknownTenantIsRecordNotFoundForEveryEventType) {
  // Both kinds of event type get the same "Record not found": one that has a limit column and one
  // that has none.
  for (std::string type : {"lead_claim", "export_cloud"}) {
    auto result = app.check_quota("no-such-tenant", type, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "Record not found");
  }
}

TEST_F(UsageMetering, ARecordedEventCarriesItsIdPeriodAndTimeAndCountsInBothSums) {
  sql.exec("INSERT INTO users (id, tenant_id, email, first_name, last_name) VALUES ('u1', 'metered', 'a@b', 'A', 'B')");
  auto id = app.record_usage_event("metered", std::string("u1"), "enrichment", 3);
  ASSERT_TRUE(id) << id.error().text();
  // The returned id has the form of a version-4 UUID: the digit 4 starts the third group, and 8,
  // 9, a or b starts the fourth.
  EXPECT_TRUE(std::regex_match(*id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << *id;
  ASSERT_TRUE(app.record_usage_event("metered", std::nullopt, "enrichment", 4));
  // A zero quantity is still stored as an event. Both sums below are 3 + 4 + 0 = 7.
  ASSERT_TRUE(app.record_usage_event("metered", std::nullopt, "enrichment", 0));
  auto now = system_clock::now();
  auto row = sql.exec("SELECT user_id, billing_period, created_at, quantity FROM usage_events WHERE id = $1", {*id});
  ASSERT_EQ(row.rows(), 1);
  EXPECT_EQ(row.raw(0, 0), "u1");
  EXPECT_EQ(row.raw(0, 1), core::utc_month(now));
  // created_at is stored as ISO-8601 text: today's UTC date, a 'T', and a +00:00 offset.
  EXPECT_TRUE(std::string(row.raw(0, 2)).starts_with(core::utc_date(now) + "T")) << row.raw(0, 2);
  EXPECT_TRUE(std::string(row.raw(0, 2)).ends_with("+00:00")) << row.raw(0, 2);
  // The two events recorded without a user are the only rows with a NULL user_id.
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM usage_events WHERE user_id IS NULL"), "2");
  EXPECT_EQ(app.get_usage_today("metered", "enrichment").value(), 7);
  EXPECT_EQ(app.get_usage_this_month("metered", "enrichment").value(), 7);
  EXPECT_EQ(app.get_usage_today("metered", "address_validation").value(), 0);
  // Sums are kept apart by event type and by tenant, so both of these are 0.
  EXPECT_EQ(app.get_usage_today("late", "enrichment").value(), 0);
}

TEST_F(UsageMetering, AFailedInsertStoresNothing) {
  // The database rejects the event for a tenant that does not exist. The error carries the
  // "Database error: " prefix, and the table stays empty.
  auto id = app.record_usage_event("no-such-tenant", std::nullopt, "lead_claim", 1);
  ASSERT_FALSE(id);
  EXPECT_TRUE(id.error().text().starts_with("Database error: ")) << id.error().text();
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM usage_events"), "0");
}

}  // namespace
