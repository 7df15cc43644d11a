// Sign-in and the session commands through the command harness against the local identity
// provider: the harness's stand-in window walks the provider's redirects over HTTPS, so the
// code exchange, the identity token and provisioning are the program's own.
#include <gtest/gtest.h>

#include <thread>

#include "auth/pkce.hpp"
#include "support/harness_process.hpp"
#include "support/idp_peer.hpp"
#include "support/startup_databases.hpp"

namespace {

using core::Json;
using testing_support::HarnessProcess;
using testing_support::IdpPeer;
using testing_support::StartupDatabases;
using namespace std::chrono_literals;

constexpr const char* kRedirect = "http://localhost:8420/auth/callback";

class SignIn : public ::testing::Test {
 protected:
  void SetUp() override { ZZ_REQUIRE_IDP(); }

  // A harness for this test's client; `refresh_ms`: the refresh task's interval.
  std::unique_ptr<HarnessProcess> start(std::optional<int> refresh_ms = std::nullopt,
                                        std::string client_id = "") {
    auto options = databases.harness_options();
    options.env.push_back({"AUTH0_CLIENT_ID", client_id.empty() ? idp.client_id() : client_id});
    if (refresh_ms) options.env.push_back({"ZZ_HARNESS_REFRESH_INTERVAL_MS", std::to_string(*refresh_ms)});
    return std::make_unique<HarnessProcess>(options);
  }

  void queue_jane() {
    idp.control("identity", {{"sub", "auth0|jane"},
                             {"email", "jane@example.com"},
                             {"given_name", "Jane"},
                             {"family_name", "Doe"},
                             {"roles", {"viewer"}},
                             {"metadata", Json::object()}});
  }

  // The provider's log entries of this client for `path`.
  std::vector<Json> requests(const std::string& path) {
    std::vector<Json> out;
    for (const auto& r : idp.control("requests"))
      if (r["path"] == path) out.push_back(r);
    return out;
  }
  std::vector<Json> token_requests(const std::string& grant) {
    std::vector<Json> out;
    for (const auto& r : requests("/oauth/token"))
      if (r.contains("form") && r["form"][0][1] == grant) out.push_back(r);
    return out;
  }

  StartupDatabases databases;
  IdpPeer idp{IdpPeer::unique_client_id()};
};

TEST_F(SignIn, AnswersUserAndTenantAndSendsTheExactCodeExchange) {
  auto harness = start();
  queue_jane();
  Json login = harness->call("auth_login");
  ASSERT_TRUE(login.contains("ok")) << login.dump();
  const Json& user = login["ok"]["user"];
  const Json& tenant = login["ok"]["tenant"];
  EXPECT_EQ(user["email"], "jane@example.com");
  EXPECT_EQ(user["first_name"], "Jane");
  EXPECT_EQ(user["role"], "admin");  // self-registered: admin of a new tenant
  EXPECT_EQ(user["tenant_id"], tenant["id"]);
  EXPECT_EQ(tenant["name"], "Jane Doe's Organization");
  EXPECT_EQ(tenant["plan_id"], "free");

  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], true);
  EXPECT_EQ(harness->call("get_current_user")["ok"], user);
  EXPECT_EQ(harness->call("get_current_tenant")["ok"], tenant);
  Json session = harness->call("auth_get_session")["ok"];
  EXPECT_EQ(session["user"]["id"], user["id"]);
  EXPECT_EQ(session["tenant"]["id"], tenant["id"]);

  auto authorize = requests("/authorize");
  auto exchange = token_requests("authorization_code");
  ASSERT_EQ(authorize.size(), 1u);
  ASSERT_EQ(exchange.size(), 1u);
  const Json& form = exchange[0]["form"];
  ASSERT_EQ(form.size(), 5u) << form.dump();
  EXPECT_EQ(form[0], Json::array({"grant_type", "authorization_code"}));
  EXPECT_EQ(form[1], Json::array({"client_id", idp.client_id()}));
  EXPECT_EQ(form[2][0], "code");
  EXPECT_FALSE(form[2][1].get<std::string>().empty());
  EXPECT_EQ(form[3], Json::array({"redirect_uri", kRedirect}));
  EXPECT_EQ(form[4][0], "code_verifier");
  EXPECT_EQ(auth::code_challenge_s256(form[4][1].get<std::string>()), authorize[0]["query"]["code_challenge"]);

  // Sign-out: the store empties, the provider hears of it once, a second one sends nothing.
  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);
  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], false);
  EXPECT_EQ(harness->call("get_current_user")["err"], "Not authenticated");
  EXPECT_EQ(harness->call("get_current_tenant")["err"], "Not authenticated");
  EXPECT_EQ(harness->call("auth_get_session")["ok"], nullptr);
  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);
  EXPECT_EQ(requests("/v2/logout").size(), 1u);

  // The same subject again takes the known user and its tenant.
  queue_jane();
  Json again = harness->call("auth_login");
  ASSERT_TRUE(again.contains("ok")) << again.dump();
  EXPECT_EQ(again["ok"]["user"]["id"], user["id"]);
  EXPECT_EQ(again["ok"]["tenant"]["id"], tenant["id"]);
}

TEST_F(SignIn, RefusalsGiveTheirTextsAndNoSession) {
  auto harness = start();

  // Denied: the window closes all the same, so the next sign-in opens a fresh one.
  idp.control("fail", {{"next", "deny"}});
  EXPECT_EQ(harness->call("auth_login")["err"], "OAuth flow failed: access_denied");
  queue_jane();
  Json after_denial = harness->call("auth_login");
  ASSERT_TRUE(after_denial.contains("ok")) << after_denial.dump();
  EXPECT_EQ(after_denial["ok"]["user"]["email"], "jane@example.com");
  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);

  queue_jane();
  idp.control("fail", {{"next", "tamper_state"}});
  const auto exchanges = token_requests("authorization_code").size();
  EXPECT_EQ(harness->call("auth_login")["err"], "OAuth flow failed: State mismatch");
  EXPECT_EQ(token_requests("authorization_code").size(), exchanges);

  queue_jane();
  idp.control("fail", {{"next", "token_400"}});
  EXPECT_EQ(harness->call("auth_login")["err"],
            "Token exchange failed: Token exchange failed: "
            R"({"error":"invalid_grant","error_description":"refused by the test provider"})");

  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], false);
  EXPECT_EQ(harness->call("get_current_user")["err"], "Not authenticated");

  // After the refusals a sign-in still succeeds (no window was left behind).
  queue_jane();
  EXPECT_TRUE(harness->call("auth_login").contains("ok"));
}

TEST_F(SignIn, AnUnverifiedAddressDoesNotLockItsOwnerOut) {
  auto harness = start();
  // Someone registers with Jane's address, which the provider has not verified.
  idp.control("identity", {{"sub", "auth0|squatter"},
                           {"email", "jane@example.com"},
                           {"email_verified", false},
                           {"given_name", "Sam"},
                           {"family_name", "Squat"},
                           {"metadata", Json::object()}});
  Json squatter = harness->call("auth_login");
  ASSERT_TRUE(squatter.contains("ok")) << squatter.dump();
  const Json squatter_user = squatter["ok"]["user"];
  EXPECT_NE(squatter_user["email"], "jane@example.com");
  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);

  // Jane's own first sign-in, verified, makes her account with her address.
  queue_jane();
  Json jane = harness->call("auth_login");
  ASSERT_TRUE(jane.contains("ok")) << jane.dump();
  EXPECT_NE(jane["ok"]["user"]["id"], squatter_user["id"]);
  EXPECT_EQ(jane["ok"]["user"]["email"], "jane@example.com");
  EXPECT_EQ(jane["ok"]["tenant"]["name"], "Jane Doe's Organization");
  EXPECT_EQ(harness->call("get_current_user")["ok"]["email"], "jane@example.com");

  // The other account still signs in, without her address.
  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);
  idp.control("identity", {{"sub", "auth0|squatter"}, {"email", "jane@example.com"}, {"email_verified", false}});
  Json again = harness->call("auth_login");
  ASSERT_TRUE(again.contains("ok")) << again.dump();
  EXPECT_EQ(again["ok"]["user"]["id"], squatter_user["id"]);
  EXPECT_EQ(again["ok"]["user"]["email"], squatter_user["email"]);
}

TEST_F(SignIn, AProvisioningFailureNamesNoDatabaseObject) {
  auto harness = start();
  ASSERT_EQ(harness->call("auth_is_authenticated")["ok"], false);  // the schema is there once it answers
  // An organization mapped to a tenant that is gone: the user row cannot be written.
  databases.app.exec(
      "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('org-gone', 'org', 'tenant-gone')");
  idp.control("identity", {{"sub", "auth0|joiner"},
                           {"email", "joiner@example.com"},
                           {"org_id", "org-gone"},
                           {"metadata", {{"self_registered", "false"}}}});
  Json login = harness->call("auth_login");
  ASSERT_TRUE(login.contains("err")) << login.dump();
  const std::string text = login["err"];
  EXPECT_EQ(text, "Failed to sync user: The account could not be saved in the database (the details are in the log)");
  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], false);
  // The detail is the program's log's.
  for (int i = 0; i < 500 && harness->all_stderr().find("users_tenant_id_fkey") == std::string::npos; ++i)
    std::this_thread::sleep_for(20ms);
  EXPECT_NE(harness->all_stderr().find("users_tenant_id_fkey"), std::string::npos) << harness->all_stderr();
}

TEST_F(SignIn, ClosingTheWindowBeforeTheRedirectCancels) {
  // A client the provider does not know: it shows an error page and never redirects.
  auto harness = start(std::nullopt, "unregistered-client");
  IdpPeer unknown("unregistered-client");
  unknown.reset();
  long id = harness->send("auth_login");
  // Close only once the window shows the provider's page.
  for (int i = 0; i < 200 && unknown.requests_to("/authorize") == 0; ++i) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(200ms);
  harness->send_line(R"({"close_window":"auth-login"})");
  EXPECT_EQ(harness->wait_answer(id, 20s)["err"], "OAuth flow failed: Login cancelled — window was closed");
  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], false);
}

TEST_F(SignIn, ExpiredSessionIsRefreshedByTheSessionQuery) {
  idp.control("settings", {{"access_token_ttl", 1}});
  auto harness = start();
  queue_jane();
  Json login = harness->call("auth_login");
  ASSERT_TRUE(login.contains("ok")) << login.dump();
  std::this_thread::sleep_for(1500ms);
  Json session = harness->call("auth_get_session");
  ASSERT_TRUE(session.contains("ok")) << session.dump();
  EXPECT_EQ(session["ok"]["user"]["id"], login["ok"]["user"]["id"]);
  auto refreshes = token_requests("refresh_token");
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0]["form"].size(), 3u);
  EXPECT_EQ(refreshes[0]["form"][1], Json::array({"client_id", idp.client_id()}));
}

// A provider that signs a browser with a session of its in again without asking: what the
// sign-in window keeps of a person must not sign the next one in as that person.
class ProviderSessions : public SignIn {
 protected:
  void SetUp() override {
    SignIn::SetUp();
    idp.control("settings", {{"reuse_sessions", true}});
  }
  void queue(const std::string& who) {
    idp.control("identity", {{"sub", "auth0|" + who},
                             {"email", who + "@example.com"},
                             {"given_name", who},
                             {"family_name", "Tester"},
                             {"metadata", Json::object()}});
  }
  // The cookies the provider saw on the latest authorization request.
  Json last_authorize_cookies() { return requests("/authorize").back()["cookies"]; }
};

TEST_F(ProviderSessions, AFailedSignInLeavesNothingForTheNextAccount) {
  struct Case {
    const char* what;
    const char* failure;
    const char* text;
  } cases[] = {
      {"refused code", "token_400", "Token exchange failed: Token exchange failed: "},
      {"bad identity token", "wrongly_signed_id_token", "Token validation failed: "},
  };
  auto harness = start();
  for (const auto& c : cases) {
    queue("ann");
    idp.control("fail", {{"next", c.failure}});
    Json failed = harness->call("auth_login");
    ASSERT_TRUE(failed.contains("err")) << c.what << ": " << failed.dump();
    EXPECT_TRUE(failed["err"].get<std::string>().starts_with(c.text)) << c.what << ": " << failed.dump();

    queue("ben");
    Json ben = harness->call("auth_login");
    ASSERT_TRUE(ben.contains("ok")) << c.what << ": " << ben.dump();
    EXPECT_EQ(ben["ok"]["user"]["email"], "ben@example.com") << c.what;
    EXPECT_EQ(last_authorize_cookies(), Json::array()) << c.what;
    EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);
  }
}

TEST_F(ProviderSessions, SignOutWithoutASessionStillForgetsTheProvidersCookies) {
  idp.control("settings", {{"access_token_ttl", 60}});  // due for refresh at once
  auto harness = start(300);
  queue("ann");
  ASSERT_TRUE(harness->call("auth_login").contains("ok"));
  // The refresh is refused: the session ends, the provider's cookies are still there.
  idp.control("fail", {{"next", "token_400"}});
  ASSERT_EQ(harness->wait_events("auth:session-expired", 1, 20s).size(), 1u);
  for (int i = 0; i < 100 && harness->call("auth_is_authenticated")["ok"] != false; ++i)
    std::this_thread::sleep_for(50ms);

  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);
  EXPECT_TRUE(requests("/v2/logout").empty());  // no session: nothing is sent
  queue("ben");
  Json ben = harness->call("auth_login");
  ASSERT_TRUE(ben.contains("ok")) << ben.dump();
  EXPECT_EQ(ben["ok"]["user"]["email"], "ben@example.com");
  EXPECT_EQ(last_authorize_cookies(), Json::array());
}

class RefreshTask : public SignIn {};

TEST_F(RefreshTask, RenewsADueSessionAndEndsARefusedOne) {
  idp.control("settings", {{"access_token_ttl", 60}});  // due at once: under 300 s left
  auto harness = start(300);
  queue_jane();
  ASSERT_TRUE(harness->call("auth_login").contains("ok"));
  auto refreshed = harness->wait_events("auth:session-refreshed", 1, 20s);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0]["payload"], nullptr);
  auto form = token_requests("refresh_token").at(0)["form"];
  ASSERT_EQ(form.size(), 3u);
  EXPECT_EQ(form[0], Json::array({"grant_type", "refresh_token"}));
  EXPECT_EQ(form[1], Json::array({"client_id", idp.client_id()}));
  EXPECT_EQ(form[2][0], "refresh_token");
  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], true);

  idp.control("fail", {{"next", "token_400"}});
  auto expired = harness->wait_events("auth:session-expired", 1, 20s);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0]["payload"], nullptr);
  // The event goes out before the session is emptied, so the store may lag it briefly.
  Json authenticated;
  for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
    authenticated = harness->call("auth_is_authenticated")["ok"];
    if (authenticated == false) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(authenticated, false);
}

TEST_F(RefreshTask, SignOutDuringASlowRefreshStaysSignedOut) {
  idp.control("settings", {{"access_token_ttl", 60}});
  auto harness = start(300);
  queue_jane();
  ASSERT_TRUE(harness->call("auth_login").contains("ok"));
  harness->wait_events("auth:session-refreshed", 1, 20s);

  const auto before = token_requests("refresh_token").size();
  idp.control("fail", {{"next", "token_slow"}, {"ms", 2500}});
  for (int i = 0; i < 100 && token_requests("refresh_token").size() == before + 0; ++i)
    std::this_thread::sleep_for(100ms);
  // The slow request is under way (the provider logs it on arrival, then waits).
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(harness->call("auth_logout")["ok"], nullptr);
  const auto refreshed_at_logout = harness->wait_events("auth:session-refreshed", 1, 1s).size();

  std::this_thread::sleep_for(3500ms);  // the slow answer has arrived and been dropped
  EXPECT_EQ(harness->call("auth_is_authenticated")["ok"], false);
  EXPECT_EQ(harness->wait_events("auth:session-refreshed", 1, 1s).size(), refreshed_at_logout);
  EXPECT_EQ(harness->wait_events("auth:session-expired", 1, 100ms).size(), 0u);
}

}  // namespace
