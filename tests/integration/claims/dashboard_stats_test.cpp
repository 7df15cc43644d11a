// The dashboard counters through the command harness, signed in through the local identity
// provider: claimed leads, metered usage of today and of the billing month beside the plan's
// limits, for a plan with limits, one without and a tenant without a plan record.
#include <gtest/gtest.h>

#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"
#include "support/test_database.hpp"

namespace {

using core::Json;
using testing_support::json;
using testing_support::SignedInHarness;

// Fixture that signs in a fresh user and tenant through the harness, then seeds a plan with
// distinct limit numbers and a second tenant whose usage must never be counted.
class DashboardStats : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    // The harness is created here, after the identity-provider check, not as a field initializer.
    signed_in = std::make_unique<SignedInHarness>();
    // Each limit of 'custom' is a different number, so a field mapped to the wrong column would
    // show. Its daily enrichment limit of 0 checks that zero stays 0 and does not become null.
    app().exec_script(
        "INSERT INTO subscription_plans (id, name, max_leads_daily, max_leads_monthly, max_enrichments_daily,"
        " max_enrichments_monthly, max_address_validations_daily, max_address_validations_monthly,"
        " max_exports_daily, max_presorts_daily, max_presorts_monthly)"
        " VALUES ('custom', 'Custom', 5, 50, 0, 7, 8, 9, 10, 11, 12);"
        "INSERT INTO tenants (id, name, plan_id) VALUES ('t-other', 'Other', 'enterprise');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
        " VALUES ('u-other', 't-other', 'o@x', 'O', 'Other', 'admin')");
  }

  // The application database used by the signed-in harness.
  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  // Passing nullptr stores SQL NULL, so the tenant is left with no plan.
  void use_plan(const char* plan) {
    app().exec("UPDATE tenants SET plan_id = $1 WHERE id = $2",
               {plan ? db::Param(plan) : db::Param(nullptr), signed_in->tenant_id});
  }
  // A usage event of the tenant, created `when` ("today", "month": earlier this billing
  // month, "before": an earlier month).
  void used(const std::string& tenant, const std::string& type, int quantity, const std::string& when) {
    // "month" events are filed under the current UTC billing month but dated in 2000. They
    // therefore count toward the month totals and not toward today. "before" events fall outside
    // both.
    app().exec(
        "INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at)"
        " SELECT gen_random_uuid()::text, $1, $2, $3,"
        "  CASE WHEN $4 = 'before' THEN '2000-01' ELSE to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM') END,"
        "  CASE WHEN $4 = 'today' THEN to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS+00:00')"
        "   ELSE '2000-01-01T00:00:00+00:00' END",
        {tenant, type, quantity, when});
  }
  // The limits part of the answer.
  Json limits(const Json& stats) {
    // Keeps every key containing "limit", so both daily and monthly limits are compared at once.
    Json out = Json::object();
    for (auto it = stats.begin(); it != stats.end(); ++it)
      if (it.key().find("limit") != std::string::npos) out[it.key()] = it.value();
    return out;
  }

  // Held by pointer, so it is built in SetUp rather than at construction.
  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(DashboardStats, CountTheTenantsClaimsAndUsageBesideItsPlansLimits) {
  use_plan("custom");
  // With no claims or usage yet, every count is 0 and the limits are exactly those of 'custom'.
  EXPECT_EQ(signed_in->ok("get_dashboard_stats"), json(R"({"total_claimed":0,"claimed_today":0,
    "claimed_this_month":0,"daily_limit":5,"monthly_limit":50,"enrichments_today":0,"enrichments_this_month":0,
    "enrichments_daily_limit":0,"enrichments_monthly_limit":7,"validations_today":0,"validations_this_month":0,
    "validations_daily_limit":8,"validations_monthly_limit":9,"exports_today":0,"exports_daily_limit":10,
    "presorts_today":0,"presorts_this_month":0,"presorts_daily_limit":11,"presorts_monthly_limit":12})"));

  const std::string& me = signed_in->tenant_id;
  // k3 was claimed in 2020 and still counts toward total_claimed, which gives 3. The other
  // tenant's o1 is left out.
  app().exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)"
      " VALUES ('k1', $1, $2, 1, 'D1', '2025-03-01'), ('k2', $1, $2, 2, 'D2', '2025-03-01'),"
      " ('k3', $1, $2, 3, 'D3', '2020-01-01'), ('o1', 't-other', 'u-other', 1, 'D1', '2025-03-01')",
      {me, signed_in->user_id});
  // claimed_today and claimed_this_month come from lead_claim usage: 3 for today, and 3 + 2 = 5
  // for the month. The 40 from an earlier month counts toward neither.
  used(me, "lead_claim", 3, "today");
  used(me, "lead_claim", 2, "month");
  used(me, "lead_claim", 40, "before");
  used(me, "enrichment", 4, "today");
  used(me, "enrichment", 1, "month");
  used(me, "address_validation", 5, "today");
  // 25 exports today against a daily limit of 10 is reported as it stands, not capped.
  used(me, "export", 25, "today");
  used(me, "export", 2, "month");
  // export_cloud is not added to exports_today, which stays at 25. ai_generation appears in no
  // field at all.
  used(me, "export_cloud", 9, "today");
  used(me, "presort", 6, "today");
  used(me, "presort", 1, "month");
  used(me, "ai_generation", 70, "today");
  // Usage of the other tenant moves none of these numbers.
  used("t-other", "lead_claim", 100, "today");
  used("t-other", "export", 100, "today");
  // Monthly totals add the today and earlier-this-month events: enrichments 4 + 1 = 5 and presorts
  // 6 + 1 = 7. Validations give 5 for both the day and the month.
  EXPECT_EQ(signed_in->ok("get_dashboard_stats"), json(R"({"total_claimed":3,"claimed_today":3,
    "claimed_this_month":5,"daily_limit":5,"monthly_limit":50,"enrichments_today":4,"enrichments_this_month":5,
    "enrichments_daily_limit":0,"enrichments_monthly_limit":7,"validations_today":5,"validations_this_month":5,
    "validations_daily_limit":8,"validations_monthly_limit":9,"exports_today":25,"exports_daily_limit":10,
    "presorts_today":6,"presorts_this_month":7,"presorts_daily_limit":11,"presorts_monthly_limit":12})"));

  // A viewer sees the same numbers.
  signed_in->set_role("viewer");
  // A viewer reads the same stats as a member.
  EXPECT_EQ(signed_in->ok("get_dashboard_stats").at("presorts_this_month"), 7);
  EXPECT_EQ(signed_in->ok("auth_logout"), nullptr);
  // After sign-out the same command fails.
  EXPECT_EQ(signed_in->err("get_dashboard_stats"), "Not authenticated");
}

TEST_F(DashboardStats, LimitsAreNullWhereThePlanSetsNoneAndWithoutAPlan) {
  // Usage recorded before the plan changes, so its counts must survive every plan below.
  used(signed_in->tenant_id, "lead_claim", 2, "today");
  const Json all_null = {{"daily_limit", nullptr},
                         {"monthly_limit", nullptr},
                         {"enrichments_daily_limit", nullptr},
                         {"enrichments_monthly_limit", nullptr},
                         {"validations_daily_limit", nullptr},
                         {"validations_monthly_limit", nullptr},
                         {"exports_daily_limit", nullptr},
                         {"presorts_daily_limit", nullptr},
                         {"presorts_monthly_limit", nullptr}};

  // The 'enterprise' plan leaves every limit column empty, so each limit comes back as null.
  use_plan("enterprise");  // every limit empty
  Json unlimited = signed_in->ok("get_dashboard_stats");
  EXPECT_EQ(limits(unlimited), all_null);
  EXPECT_EQ(unlimited.at("claimed_today"), 2);
  // Counts stay numbers even when the limits are null.
  EXPECT_EQ(unlimited.at("enrichments_today"), 0);  // a number, not null

  // No plan record at all.
  app().exec("UPDATE tenants SET plan_id = 'enterprise' WHERE plan_id = 'free'");
  // Any tenant still on 'free' has been moved off it, so the delete below leaves no tenant
  // pointing at a removed plan.
  use_plan(nullptr);
  app().exec("DELETE FROM subscription_plans WHERE id = 'free'");
  // With no plan at all, the limits are null and the counts are still computed.
  Json planless = signed_in->ok("get_dashboard_stats");
  EXPECT_EQ(limits(planless), all_null);
  EXPECT_EQ(planless.at("claimed_this_month"), 2);
  EXPECT_EQ(planless.at("presorts_this_month"), 0);

  // The seeded free plan, for contrast: its limits are numbers.
  app().exec(
      "INSERT INTO subscription_plans (id, name, max_leads_daily, max_exports_daily) VALUES ('free', 'F', 3, 4)");
  // A 'free' plan is inserted with only two limits set.
  use_plan("free");
  Json free = signed_in->ok("get_dashboard_stats");
  // Limits that the plan sets come back as numbers.
  EXPECT_EQ(free.at("daily_limit"), 3);
  EXPECT_EQ(free.at("exports_daily_limit"), 4);
}

}  // namespace
