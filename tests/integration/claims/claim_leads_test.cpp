// claim_leads through the command harness, signed in through the local identity provider,
// with a local webhook receiver: the plan's daily and monthly limits with their texts, the
// cut-down, duplicates and already-claimed leads, other tenants, the webhook body, viewers,
// and concurrent claims of one tenant.
#include <gtest/gtest.h>

#include <set>

#include "support/court_records.hpp"
#include "support/harness_process.hpp"
#include "support/idp_peer.hpp"
#include "support/startup_databases.hpp"
#include "support/webhook_receiver.hpp"

namespace {

using core::Json;
using testing_support::HarnessProcess;
using testing_support::IdpPeer;
using testing_support::StartupDatabases;
using testing_support::WebhookReceiver;

// Docket of lead 101 in the court-records fixture, checked when a second tenant claims that lead.
constexpr const char* kDocket101 = "MJ-01101-CR-0000101-2024";

// Each test starts the command harness on fresh start-up databases and adds two plans: limited, 3
// a day and 100 a month, and unlimited, with both limits NULL.
class ClaimLeads : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    auto options = databases.harness_options();
    // The harness learns the identity provider's client id and an encryption key through its
    // environment.
    options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
    options.env.push_back({"MASTER_ENCRYPTION_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="});
    harness = std::make_unique<HarnessProcess>(options);
    harness->call("auth_is_authenticated");  // answered once start-up has made the schema
    // The plans are added only after the harness has answered, because the tables exist only then.
    app.exec(
        "INSERT INTO subscription_plans (id, name, max_leads_daily, max_leads_monthly) VALUES"
        " ('limited', 'Limited', 3, 100), ('unlimited', 'Unlimited', NULL, NULL)");
  }

  // Signs `who` in as the self-registered admin of a new tenant on `plan`, with a webhook
  // for lead claims at the receiver's /<who>; gives the user and tenant ids.
  std::pair<std::string, std::string> sign_in(const std::string& who, const std::string& plan) {
    // Logging out first lets a second sign_in in the same test start a new session as another
    // user.
    harness->call("auth_logout");
    // The subject is built from who, so each name signs in as a distinct user with its own tenant.
    idp.control("identity", {{"sub", "auth0|" + who},
                             {"email", who + "@example.com"},
                             {"given_name", who},
                             {"family_name", "Tester"},
                             {"metadata", Json::object()}});
    Json login = harness->call("auth_login");
    EXPECT_TRUE(login.contains("ok")) << login.dump();
    const std::string user = login["ok"]["user"]["id"], tenant = login["ok"]["tenant"]["id"];
    // The plan can only be set after login, because the login creates the tenant.
    app.exec("UPDATE tenants SET plan_id = $1 WHERE id = $2", {plan, tenant});
    // The hook subscribes only to lead_claimed and points at /<who>, so deliveries() can tell each
    // tenant's webhooks apart.
    app.exec("INSERT INTO webhooks (id, tenant_id, name, url, enabled, events) VALUES ($1, $2, 'Hook', $3, true, $4)",
             {"w-" + who, tenant, receiver.url("/" + who), R"(["lead_claimed"])"});
    return {user, tenant};
  }
  // The answer holds either ok with the claimed rows or err with the refusal text.
  Json claim(const Json& ids) { return harness->call("claim_leads", {{"leadIds", ids}}); }
  // Usage recorded earlier today in the current period.
  void used(const std::string& tenant, int quantity) {
    // created_at is the start of today in UTC and billing_period is the UTC month, so the quantity
    // counts against both the daily and the monthly limit.
    app.exec("INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at)"
             " VALUES (gen_random_uuid()::text, $1, 'lead_claim', $2, to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM'),"
             " to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD') || 'T00:00:00+00:00')",
             {tenant, quantity});
  }
  // Gives the total quantity and the number of events as 'sum/count'; for example, one event of
  // three reads '3/1'.
  std::string usage(const std::string& tenant) {
    return app.scalar("SELECT COALESCE(SUM(quantity), 0) || '/' || COUNT(*) FROM usage_events WHERE tenant_id = $1",
                      {tenant});
  }
  // Gives the tenant's lead ids in ascending order, joined by commas, or '' when there are none.
  std::string claims_of(const std::string& tenant) {
    return app.scalar("SELECT COALESCE(string_agg(lead_id::text, ',' ORDER BY lead_id), '') FROM claimed_leads"
                      " WHERE tenant_id = $1",
                      {tenant});
  }
  // The data of the deliveries to /<who>.
  std::vector<Json> deliveries(const std::string& who) {
    std::vector<Json> out;
    for (const auto& r : receiver.requests())
      if (r.path == "/" + who) out.push_back(core::parse(r.body).value());
    return out;
  }

  StartupDatabases databases;
  testing_support::TestDatabase& app = databases.app;
  IdpPeer idp{IdpPeer::unique_client_id()};
  WebhookReceiver receiver;
  std::unique_ptr<HarnessProcess> harness;
};

class ClaimFixtureLeads : public ClaimLeads {
 protected:
  void SetUp() override {
    ClaimLeads::SetUp();
    databases.leads.load_script_file(testing_support::fixture_path("court-records-leads.sql"));
  }
};

TEST_F(ClaimFixtureLeads, WithinTheDailyLimitTheFirstIdsAreClaimedAndTheWebhookHearsOfThem) {
  auto [user, tenant] = sign_in("ann", "limited");  // 3 a day
  // Five ids against a limit of three: the call is cut down, not refused.
  const Json answer = claim({101, 104, 105, 107, 108});
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  const Json& claimed = answer["ok"];
  ASSERT_EQ(claimed.size(), 3u);
  std::set<std::int64_t> lead_ids;
  std::set<std::string> ids, times;
  for (const auto& c : claimed) {
    lead_ids.insert(c["lead_id"].get<std::int64_t>());
    ids.insert(c["id"]);
    times.insert(c["claimed_at"]);
    // 36 characters is the length of a UUID in text form.
    EXPECT_EQ(c["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(c["tenant_id"], tenant);
    EXPECT_EQ(c["user_id"], user);
    EXPECT_TRUE(c["notes"].is_null());
    for (const char* flag : {"enriched", "exported", "validated", "mailed", "emailed", "texted", "responded", "hired"}) {
      EXPECT_EQ(c[flag], false) << flag;
      EXPECT_TRUE(c[std::string(flag) + "_at"].is_null()) << flag;
    }
    // The stored docket and claim time match what the answer reports for the row.
    EXPECT_EQ(app.scalar("SELECT docket_number || claimed_at FROM claimed_leads WHERE id = $1", {c["id"].get<std::string>()}),
              c["docket_number"].get<std::string>() + c["claimed_at"].get<std::string>());
  }
  EXPECT_EQ(lead_ids, (std::set<std::int64_t>{101, 104, 105}));  // the first three sent
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(times.size(), 3u);  // one clock reading per row
  EXPECT_EQ(usage(tenant), "3/1");  // one event for the three

  const auto sent = deliveries("ann");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["event"], "lead_claimed");
  EXPECT_EQ(sent[0]["tenant_id"], tenant);
  // The webhook lists the lead ids and dockets in the answer's row order, with the count and the
  // claiming user.
  Json lead_list = Json::array(), dockets = Json::array();
  for (const auto& c : claimed) {
    lead_list.push_back(c["lead_id"]);
    dockets.push_back(c["docket_number"]);
  }
  EXPECT_EQ(sent[0]["data"], Json({{"lead_ids", lead_list}, {"docket_numbers", dockets}, {"count", 3},
                                   {"user_id", user}}));

  // The day's three are used: the daily text, and nothing written, an empty list included.
  const std::string refused = "Daily lead claim limit reached (3/3). Upgrade your plan for more.";
  EXPECT_EQ(claim({102})["err"], refused);
  EXPECT_EQ(claim(Json::array())["err"], refused);
  EXPECT_EQ(claims_of(tenant), "101,104,105");
  EXPECT_EQ(usage(tenant), "3/1");
  EXPECT_EQ(deliveries("ann").size(), 1u);
}

TEST_F(ClaimFixtureLeads, TheMonthlyLimitAndExhaustedLimitsAnswerTheirTexts) {
  auto [user, tenant] = sign_in("bob", "limited");
  EXPECT_EQ(claim(Json::array())["ok"], Json::array());  // within the limits: nothing to do
  used(tenant, 10);
  // With 10 used today and a new daily limit of 10, the text shows used/limit as 10/10.
  app.exec("UPDATE subscription_plans SET max_leads_daily = 10, max_leads_monthly = 500 WHERE id = 'limited'");
  EXPECT_EQ(claim({101})["err"], "Daily lead claim limit reached (10/10). Upgrade your plan for more.");
  // With the daily limit NULL, 490 more makes 500 this month against a limit of 500, so the
  // monthly text answers.
  app.exec("UPDATE subscription_plans SET max_leads_daily = NULL WHERE id = 'limited'");
  used(tenant, 490);
  EXPECT_EQ(claim({101})["err"], "Monthly lead claim limit reached (500/500). Upgrade your plan for more.");
  EXPECT_EQ(claims_of(tenant), "");
  // The refused calls recorded nothing; only the two used() events, totalling 500, are there.
  EXPECT_EQ(usage(tenant), "500/2");

  // Two left this month and none bound today: two of the three are claimed.
  app.exec("UPDATE subscription_plans SET max_leads_monthly = 502 WHERE id = 'limited'");
  // The cut keeps the order sent: 107 and 108 are claimed and 101 is dropped.
  EXPECT_EQ(claim({107, 108, 101})["ok"].size(), 2u);
  EXPECT_EQ(claims_of(tenant), "107,108");
  EXPECT_TRUE(deliveries("bob").size() == 1 && deliveries("bob")[0]["data"]["count"] == 2);

  // Both limits empty: every id of the call.
  app.exec("UPDATE tenants SET plan_id = 'unlimited' WHERE id = $1", {tenant});
  EXPECT_EQ(claim({101, 103, 104, 105, 106, 102})["ok"].size(), 6u);
  // 500 + 2 + 6 = 508 over four events: two from used() and one for each call that claimed
  // something.
  EXPECT_EQ(usage(tenant), "508/4");
}

TEST_F(ClaimFixtureLeads, DuplicatesUnknownAndHeldIdsClaimNothingAndAreNotReported) {
  auto [user, tenant] = sign_in("cat", "unlimited");
  ASSERT_EQ(claim({101})["ok"].size(), 1u);
  const std::string first = app.scalar("SELECT claimed_at FROM claimed_leads WHERE tenant_id = $1", {tenant});

  // Held 101, unknown 999 and 104 twice: one new claim, counted once, reported alone.
  const Json again = claim({101, 999, 104, 104});
  ASSERT_EQ(again["ok"].size(), 1u) << again.dump();
  EXPECT_EQ(again["ok"][0]["lead_id"], 104);
  EXPECT_EQ(claims_of(tenant), "101,104");
  // Only the new claim is counted: 1 + 1 = 2 over two events.
  EXPECT_EQ(usage(tenant), "2/2");
  auto sent = deliveries("cat");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1]["data"]["lead_ids"], Json({104}));
  EXPECT_EQ(sent[1]["data"]["docket_numbers"], Json({again["ok"][0]["docket_number"]}));
  EXPECT_EQ(sent[1]["data"]["count"], 1);

  // Nothing new at all: an empty answer, no usage, no delivery; the first claim unchanged.
  EXPECT_EQ(claim({101, 999, 101})["ok"], Json::array());
  EXPECT_EQ(usage(tenant), "2/2");
  EXPECT_EQ(deliveries("cat").size(), 2u);
  EXPECT_EQ(app.scalar("SELECT claimed_at FROM claimed_leads WHERE tenant_id = $1 AND lead_id = 101", {tenant}), first);

  // With two places left the held and the unknown id use them up.
  app.exec("UPDATE subscription_plans SET max_leads_daily = 4 WHERE id = 'unlimited'");
  // With 2 of 4 used today, two places are left. The list is cut to its first two ids, the held
  // 101 and the unknown 999, before they are checked, so 105 and 107 are never reached.
  EXPECT_EQ(claim({101, 999, 105, 107})["ok"], Json::array());
  EXPECT_EQ(claims_of(tenant), "101,104");

  // Another tenant claims the same lead anew; the first tenant's row stays as it was.
  auto [other_user, other_tenant] = sign_in("dan", "unlimited");
  const Json theirs = claim({101});
  ASSERT_EQ(theirs["ok"].size(), 1u) << theirs.dump();
  EXPECT_EQ(theirs["ok"][0]["tenant_id"], other_tenant);
  EXPECT_EQ(theirs["ok"][0]["docket_number"], kDocket101);
  EXPECT_EQ(claims_of(other_tenant), "101");
  // The first tenant's row keeps its user and claim time.
  EXPECT_EQ(app.scalar("SELECT user_id || claimed_at FROM claimed_leads WHERE tenant_id = $1 AND lead_id = 101",
                       {tenant}),
            user + first);
  EXPECT_EQ(usage(other_tenant), "1/1");
  EXPECT_EQ(deliveries("dan").size(), 1u);
  EXPECT_EQ(deliveries("cat").size(), 2u);
}

TEST_F(ClaimFixtureLeads, AViewerAndNoSessionAreRefusedAndNothingIsWritten) {
  EXPECT_EQ(claim({101})["err"], "Not authenticated");
  auto [user, tenant] = sign_in("eve", "unlimited");
  app.exec("UPDATE user_tenants SET role = 'viewer' WHERE user_id = $1", {user});
  EXPECT_EQ(claim({101})["err"], "Viewers have read-only access");
  // The role is refused before the list is looked at, so even an empty list is refused.
  EXPECT_EQ(claim(Json::array())["err"], "Viewers have read-only access");
  EXPECT_EQ(claims_of(tenant), "");
  EXPECT_EQ(usage(tenant), "0/0");
  EXPECT_TRUE(deliveries("eve").empty());

  // Back as a member, the same claim goes through, so the refusal came from the role alone.
  app.exec("UPDATE user_tenants SET role = 'member' WHERE user_id = $1", {user});
  EXPECT_EQ(claim({101})["ok"].size(), 1u);
}

class ClaimGeneratedLeads : public ClaimLeads {
 protected:
  void SetUp() override {
    ClaimLeads::SetUp();
    // Sixty generated court records give at least the forty distinct leads taken below.
    testing_support::generate_court_records(databases.leads, 60);
  }
};

TEST_F(ClaimGeneratedLeads, ConcurrentClaimsOfOneTenantNeverPassTheDailyLimit) {
  auto [user, tenant] = sign_in("fay", "limited");
  // Seven a day with no usage yet, while the twenty calls of two leads each ask for forty.
  app.exec("UPDATE subscription_plans SET max_leads_daily = 7 WHERE id = 'limited'");
  auto lead_ids = databases.leads.exec("SELECT id FROM leads ORDER BY id LIMIT 40");
  ASSERT_EQ(lead_ids.rows(), 40);

  std::vector<long> calls;
  for (int i = 0; i < 20; ++i) {
    // Call i takes leads 2i and 2i+1 of the sorted list, so no two calls share a lead.
    Json ids = {std::stoll(std::string(lead_ids.raw(2 * i, 0))), std::stoll(std::string(lead_ids.raw(2 * i + 1, 0)))};
    // send returns a call id without waiting, so all twenty calls are in flight before any answer
    // is awaited.
    calls.push_back(harness->send("claim_leads", {{"leadIds", ids}}));
  }
  std::size_t answered = 0;
  for (long id : calls) {
    const Json answer = harness->wait_answer(id);
    // Each answer is either the claims it made or the daily text with 7/7.
    if (answer.contains("ok")) {
      answered += answer["ok"].size();
    } else {
      EXPECT_EQ(answer["err"], "Daily lead claim limit reached (7/7). Upgrade your plan for more.");
    }
  }
  // Answers, rows, usage and webhook counts must all come to exactly seven, so no two concurrent
  // calls used the same remaining place.
  EXPECT_EQ(answered, 7u);
  EXPECT_EQ(app.scalar("SELECT COUNT(*) FROM claimed_leads WHERE tenant_id = $1", {tenant}), "7");
  EXPECT_EQ(app.scalar("SELECT SUM(quantity) FROM usage_events WHERE tenant_id = $1", {tenant}), "7");
  int reported = 0;
  for (const auto& d : deliveries("fay")) reported += d["data"]["count"].get<int>();
  EXPECT_EQ(reported, 7);
}

}  // namespace
