// Usage against plan limits through the developer console: the six lines of a tenant for
// today and this month, the AI line from the tenant's AI generation quota, 64-bit sums, the
// limits a tenant without a plan meets, resets of each kind, and the claims of all tenants.
#include <chrono>

#include "core/utc_time.hpp"
#include "dev_console.hpp"
#include "support/json_records.hpp"

namespace {

using core::Json;
using testing_support::keys_of;

const std::vector<std::string> kLineKeys = {"tenant_id",   "tenant_name",   "quota_type",   "daily_usage",
                                            "daily_limit", "monthly_usage", "monthly_limit"};
// The six quota types in the order their lines appear, which the first test checks.
const std::vector<std::string> kLineTypes = {"lead_claim", "enrichment", "export",
                                             "address_validation", "presort", "ai_generation"};

class DevQuotas : public testing_support::DevConsole {
 protected:
  void SetUp() override {
    DevConsole::SetUp();
    // A fatal failure in the base SetUp means no harness; stop before using it.
    if (HasFatalFailure()) return;
    const auto now = std::chrono::system_clock::now();
    // today is "YYYY-MM-DD", since it is compared with the month followed by "-01".
    today = core::utc_date(now);
    month_start = core::utc_month(now) + "-01";
    // A day of this month that is not today (later in the month on the 1st).
    earlier = today == month_start ? core::utc_month(now) + "-20" : month_start;
    // Going back as many days as today's day of the month lands on the last day of the previous
    // month. For example, from the 15th, 15 days back gives that month.
    const auto last_month = core::utc_month(now - std::chrono::days(std::stoi(today.substr(8, 2))));
    // The 28th exists in every month.
    previous = last_month + "-28";
    // "t-q" is on the starter plan; "t-null" has no plan at all.
    app().exec("INSERT INTO tenants (id, name, plan_id) VALUES ('t-q', 'Quota Firm', 'starter'), ('t-null', 'No Plan', NULL)");
  }
  void event(const std::string& type, long long quantity, const std::string& day, const std::string& tenant = "t-q") {
    // billing_period is the first seven characters of the day ("YYYY-MM"), and the event is
    // stamped at noon UTC of that day.
    app().exec("INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at)"
               " VALUES (gen_random_uuid()::text, $1, $2, $3::bigint, LEFT($4, 7), $4 || 'T12:00:00+00:00')",
               {tenant, type, std::to_string(quantity), day});
  }
  // The tenant's lines by type: [daily_usage, daily_limit, monthly_usage, monthly_limit].
  std::map<std::string, Json> lines(const Json& answer) {
    std::map<std::string, Json> out;
    for (const auto& line : answer["quotas"])
      out[line["quota_type"]] = Json::array({line["daily_usage"], line["daily_limit"], line["monthly_usage"],
                                             line["monthly_limit"]});
    return out;
  }
  Json usage(const std::string& tenant = "t-q") { return ok("dev_get_quota_usage", {{"tenantId", tenant}}); }
  // The reset answers with the same quota lines as dev_get_quota_usage, so lines() reads both.
  Json reset(const std::string& type, bool daily, bool monthly) {
    return ok("dev_reset_quota",
              {{"request", {{"tenant_id", "t-q"}, {"quota_type", type}, {"reset_daily", daily}, {"reset_monthly", monthly}}}});
  }

  std::string today, month_start, earlier, previous;
};

TEST_F(DevQuotas, ShowsSixLinesOfTodayAndThisMonthAgainstThePlan) {
  const Json empty = usage();
  // Fatal, so the loop and the comparison below never run on a short answer.
  ASSERT_EQ(empty["quotas"].size(), 6u);
  std::vector<std::string> types;
  for (const auto& line : empty["quotas"]) {
    EXPECT_EQ(keys_of(line), kLineKeys);
    EXPECT_EQ(line["tenant_name"], "Quota Firm");
    EXPECT_EQ(line["daily_usage"], 0);
    EXPECT_EQ(line["monthly_usage"], 0);
    types.push_back(line["quota_type"]);
  }
  EXPECT_EQ(types, kLineTypes);

  event("lead_claim", 30, today);
  event("lead_claim", 70, earlier);
  event("lead_claim", 500, previous);
  // Not counted for "t-q": enrichment stays 0.
  event("enrichment", 4, today, olive_tenant);  // another tenant's
  event("export", 2, today);
  event("export", 6, earlier);
  // export_cloud is not counted as export: the daily export line reads 2.
  event("export_cloud", 9, today);
  event("presort", 2000000000, today);  // sums past the 32-bit range stay whole
  event("presort", 2000000000, earlier);
  event("presort", 2000000000, today);
  const auto got = lines(usage());
  // Starter: 50 claims a day and 500 a month, 25 exports a day, no monthly exports.
  EXPECT_EQ(got.at("lead_claim"), Json::array({30, 50, 100, 500}));
  EXPECT_EQ(got.at("enrichment"), Json::array({0, 10, 0, 50}));
  EXPECT_EQ(got.at("export"), Json::array({2, 25, 0, nullptr}));
  // Today 2e9 + 2e9 = 4e9; the month adds the earlier 2e9 for 6e9.
  EXPECT_EQ(got.at("presort"), Json::array({4000000000LL, 500, 6000000000LL, 5000}));
  // An unknown tenant is an error, not six empty lines.
  EXPECT_EQ(err("dev_get_quota_usage", {{"tenantId", "t-none"}}), "Record not found");
}

TEST_F(DevQuotas, ATenantWithoutAPlanShowsTheLimitsItsClaimsMeet) {
  const auto got = lines(usage("t-null"));
  // With no plan, the lines show 10 a day and 50 a month.
  EXPECT_EQ(got.at("lead_claim"), Json::array({0, 10, 0, 50}));
  event("lead_claim", 10, today, "t-null");
  // The claim is made by a user whose tenant is "t-null", which needs Olive's user and a
  // membership row moved there.
  as_olive();
  // The claim check reads the same default plan: a tenant without one is full at 10 a day.
  app().exec("UPDATE users SET tenant_id = 't-null' WHERE id = $1", {olive_id});
  app().exec("INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES ('m-null', $1, 't-null', 'admin')",
             {olive_id});
  // The 10 claims already recorded fill the day, so one more lead is refused.
  EXPECT_EQ(err("claim_leads", {{"leadIds", Json::array({1})}}),
            "Daily lead claim limit reached (10/10). Upgrade your plan for more.");
}

TEST_F(DevQuotas, TheAiLineReadsTheAiQuotaAndItsResetClearsTheGenerationsUsed) {
  // 4 generations used; a reset date far ahead keeps the period current.
  app().exec("INSERT INTO ai_generation_quota (tenant_id, generations_used, generations_limit, next_reset_at)"
             " VALUES ('t-q', 4, 100, '2999-01-01')");
  // Two completed today, one failed today, one completed long ago.
  app().exec("INSERT INTO ai_generation_history (tenant_id, prompt, status, created_at) VALUES"
             " ('t-q', 'p', 'completed', CURRENT_TIMESTAMP), ('t-q', 'p', 'completed', CURRENT_TIMESTAMP),"
             " ('t-q', 'p', 'failed', CURRENT_TIMESTAMP), ('t-q', 'p', 'completed', '2020-01-01 10:00:00+00')");
  // Starter: 10 letters a day, 100 a period.
  EXPECT_EQ(lines(usage()).at("ai_generation"), Json::array({2, 10, 4, 100}));
  // A daily-only reset still brings both usages to 0 and sets generations_used to 0.
  EXPECT_EQ(lines(reset("ai_generation", true, false)).at("ai_generation"), Json::array({0, 10, 0, 100}));
  EXPECT_EQ(app().scalar("SELECT generations_used FROM ai_generation_quota WHERE tenant_id = 't-q'"), "0");
  // The history rows are kept.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM ai_generation_history WHERE tenant_id = 't-q'"), "4");
  // A period due for its reset counts nothing; a tenant without a quota row neither.
  app().exec("UPDATE ai_generation_quota SET generations_used = 9, next_reset_at = '2020-01-01' WHERE tenant_id = 't-q'");
  EXPECT_EQ(lines(usage()).at("ai_generation"), Json::array({0, 10, 0, 100}));
  // A tenant without a quota row shows zero usage against limits of 0 and 1.
  EXPECT_EQ(lines(usage("t-null")).at("ai_generation"), Json::array({0, 0, 0, 1}));
}

TEST_F(DevQuotas, ResetsDeleteTodayOrTheMonthOfOneTypeOnly) {
  event("lead_claim", 3, today);
  event("lead_claim", 5, earlier);
  event("lead_claim", 7, previous);
  event("enrichment", 2, today);
  event("export_cloud", 4, today);
  event("lead_claim", 1, today, olive_tenant);
  auto claims = [&] { return app().scalar("SELECT SUM(quantity) FROM usage_events WHERE event_type = 'lead_claim'"); };

  // With neither flag nothing is deleted: today 3, month 3 + 5 = 8.
  EXPECT_EQ(lines(reset("lead_claim", false, false)).at("lead_claim"), Json::array({3, 50, 8, 500}));
  // Today's 3 are deleted: the total of all claims drops from 16 to 13.
  EXPECT_EQ(lines(reset("lead_claim", true, false)).at("lead_claim"), Json::array({0, 50, 5, 500}));
  EXPECT_EQ(claims(), "13");
  event("lead_claim", 3, today);
  // The monthly reset deletes this month's 5 and the new 3, leaving last month's 7 and Olive's 1:
  // 8.
  const auto after = lines(reset("lead_claim", false, true));
  EXPECT_EQ(after.at("lead_claim"), Json::array({0, 50, 0, 500}));
  // Other types of the same tenant are untouched.
  EXPECT_EQ(after.at("enrichment"), Json::array({2, 10, 2, 50}));
  EXPECT_EQ(claims(), "8");  // last month's and the other tenant's stay
  // A type outside the six lines is still deleted by a reset.
  reset("export_cloud", true, true);
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM usage_events WHERE event_type = 'export_cloud'"), "0");
  // An unknown tenant is an error, and the total after it shows nothing was deleted.
  EXPECT_EQ(err("dev_reset_quota",
                {{"request", {{"tenant_id", "t-none"}, {"quota_type", "lead_claim"}, {"reset_daily", true},
                              {"reset_monthly", true}}}}),
            "Record not found");
  EXPECT_EQ(claims(), "8");
}

TEST_F(DevQuotas, ListsTheClaimsOfAllTenantsMostThisMonthFirst) {
  event("lead_claim", 2, today);
  event("lead_claim", 40, earlier, olive_tenant);
  event("lead_claim", 90, previous, "t-null");
  // One lead_claim line per tenant, ordered by monthly usage, highest first.
  const Json all = ok("dev_list_all_quotas")["quotas"];
  EXPECT_EQ(std::to_string(all.size()), app().scalar("SELECT COUNT(*) FROM tenants"));
  // Olive's 40 this month lead; "t-null"'s 90 is from last month and counts nothing.
  EXPECT_EQ(all[0]["tenant_id"], olive_tenant);
  EXPECT_EQ(all[0]["monthly_usage"], 40);
  EXPECT_EQ(all[1]["tenant_id"], "t-q");
  EXPECT_EQ(all[1]["daily_usage"], 2);
  EXPECT_EQ(all[1]["daily_limit"], 50);
  bool global = false;
  for (const auto& line : all) {
    EXPECT_EQ(line["quota_type"], "lead_claim");
    // The list includes the tenant "global".
    global = global || line["tenant_id"] == "global";
  }
  EXPECT_TRUE(global);
  // limit and offset page the same order: skipping one row leaves "t-q" first.
  const Json second = ok("dev_list_all_quotas", {{"limit", 1}, {"offset", 1}})["quotas"];
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["tenant_id"], "t-q");
  // A negative limit reaches the database and fails there.
  EXPECT_TRUE(err("dev_list_all_quotas", {{"limit", -1}}).starts_with("Database error: "));
}

}  // namespace
