// The webhook commands in-process, with the session filled directly: admin and member,
// stored secrets, and test deliveries against the local receiver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/command_table.hpp"
#include "auth/current_session.hpp"
#include "command/app_state.hpp"
#include "command/check_args.hpp"
#include "crypto/master_key.hpp"
#include "support/fresh_app_database.hpp"
#include "support/test_session.hpp"
#include "support/webhook_receiver.hpp"
#include "webhooks/commands.hpp"

namespace {

using core::Json;

// Each test gets a fresh application database with tenants t-1 and t-2 and a local receiver. The
// session subject reaches a local user through the mapping rows, and only a signed-in admin of the
// current tenant gets through.
class WebhookCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // User roles and membership roles cross on purpose here. u-admin is a member by users.role but
    // Admin in t-1, and u-member is the other way round. u-other has no membership row at all.
    fresh.database.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm'), ('t-2', 'Other');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES"
        " ('u-admin', 't-1', 'a@x', 'A', 'Admin', 'member'), ('u-member', 't-1', 'm@x', 'M', 'Member', 'admin'),"
        " ('u-other', 't-2', 'o@x', 'O', 'Other', 'admin');"
        "INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES"
        " ('m1', 'u-admin', 't-1', 'Admin'), ('m2', 'u-member', 't-1', 'member');"
        "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES"
        " ('sub-admin', 'user', 'u-admin'), ('sub-member', 'user', 'u-member'), ('sub-other', 'user', 'u-other')");
    // The state shares the fresh application database and the context points at that state, so
    // every handler works on the rows the test reads back.
    state.app_db = std::make_shared<db::AppDatabase>(fresh.app);
    context.state = &state;
  }
  // The subject is set directly through set_session_subject, so it is cleared after each test.
  void TearDown() override { sign_in(std::nullopt); }

  void sign_in(std::optional<std::string> sub) { test_support::set_session_subject(std::move(sub)); }

  // Wraps the raw JSON in Args and passes the shared context, so every handler is called the same
  // way.
  app::CommandResult call(app::CommandResult (*handler)(const app::Args&, app::CommandContext&), Json args) {
    return handler(app::Args(std::move(args)), context);
  }
  // Creates a hook for lead_claimed only. A failure is recorded as a test failure, and the helper
  // then returns an empty Json.
  Json create(const std::string& url, const Json& secret) {
    Json request = {{"name", "Hook"}, {"url", url}, {"secret", secret}, {"events", {"lead_claimed"}}};
    auto created = call(webhooks::create_webhook_command, {{"request", request}});
    EXPECT_TRUE(created) << created.error();
    return created.value_or(Json());
  }
  // A null secret reads as the empty string, so no secret and an empty one compare the same.
  std::string stored_secret(const std::string& id) {
    return fresh.database.scalar("SELECT COALESCE(secret, '') FROM webhooks WHERE id = $1", {id});
  }
  // The variable is set before init_master_key is called. A failed ASSERT here returns from this
  // helper only, not from the test.
  void install_master_key() {
    ASSERT_EQ(setenv("MASTER_ENCRYPTION_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 1), 0);
    ASSERT_TRUE(crypto::init_master_key());
  }

  testing_support::FreshAppDatabase fresh;
  app::AppState state;
  app::CommandContext context;
  testing_support::WebhookReceiver receiver;
};

TEST_F(WebhookCommands, OnlyASignedInAdminOfTheCurrentTenantGetsThrough) {
  using Handler = app::CommandResult (*)(const app::Args&, app::CommandContext&);
  // The test call's ftp URL would fail the URL check, so its "Not authenticated" answer shows that
  // sign-in is checked before the URL.
  const std::pair<Handler, Json> calls[] = {
      {webhooks::get_webhooks_command, Json::object()},
      {webhooks::create_webhook_command, {{"request", {{"name", "n"}, {"url", "u"}, {"events", Json::array()}}}}},
      {webhooks::update_webhook_command,
       {{"request", {{"id", "i"}, {"name", "n"}, {"url", "u"}, {"enabled", true}, {"events", Json::array()}}}}},
      {webhooks::delete_webhook_command, {{"webhookId", "i"}}},
      {webhooks::test_webhook_command, {{"webhookId", ""}, {"url", "ftp://x"}}},
  };
  for (const auto& [handler, args] : calls) {
    sign_in(std::nullopt);
    EXPECT_EQ(call(handler, args).error(), "Not authenticated");
    // A subject with no mapping row counts as not signed in.
    sign_in("sub-unknown");
    EXPECT_EQ(call(handler, args).error(), "Not authenticated");
    sign_in("sub-member");  // admin by its own role, member in its current tenant
    EXPECT_EQ(call(handler, args).error(), "Only admins can manage webhooks");
  }
  // None of the refused creates left a row.
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM webhooks"), "0");
  sign_in("sub-admin");
  // The real admin gets through and sees an empty list.
  EXPECT_EQ(call(webhooks::get_webhooks_command, Json::object()).value(), Json::array());
}

TEST_F(WebhookCommands, SecretsAreStoredEncryptedAndNeverAnswered) {
  install_master_key();
  sign_in("sub-admin");
  const Json created = create(receiver.url("/h"), "top-secret");
  // The answer never echoes the secret. A new hook starts enabled, with equal created and updated
  // times and no delivery status.
  EXPECT_TRUE(created.at("secret").is_null());
  EXPECT_TRUE(created.at("enabled").get<bool>());
  EXPECT_EQ(created.at("created_at"), created.at("updated_at"));
  EXPECT_TRUE(created.at("last_status").is_null());
  const std::string id = created.at("id");
  EXPECT_TRUE(stored_secret(id).starts_with("enc2:")) << "the clear text must never be stored";

  // An empty secret stores nothing: the column reads back empty whether it holds NULL or "".
  const Json none = create(receiver.url("/n"), "");
  EXPECT_EQ(stored_secret(none.at("id")), "");

  const Json listed = call(webhooks::get_webhooks_command, Json::object()).value();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].at("id"), none.at("id"));  // newest first
  for (const auto& w : listed) EXPECT_TRUE(w.at("secret").is_null());
  // Listings only say whether a secret is set; the newest hook, created without one, reports
  // false.
  EXPECT_EQ(listed[0].at("secret_set"), false);
  EXPECT_EQ(listed[1].at("secret_set"), true);
  // No sealed value appears anywhere in the listing text.
  EXPECT_EQ(core::to_text(listed).find("enc2:"), std::string::npos);

  auto update = [&](const Json& secret, const std::string& webhook_id) {
    Json request = {{"id", webhook_id}, {"name", "Renamed"}, {"url", receiver.url("/h")}, {"secret", secret},
                    {"enabled", false}, {"events", {"lead_exported"}}};
    return call(webhooks::update_webhook_command, {{"request", request}}).value();
  };
  const std::string before = stored_secret(id);
  // Update answers true when it changed a row in the caller's tenant. A null secret leaves the
  // stored one as it was.
  EXPECT_EQ(update(nullptr, id), true);
  EXPECT_EQ(stored_secret(id), before);  // null keeps it
  EXPECT_EQ(update("another", id), true);
  EXPECT_TRUE(stored_secret(id).starts_with("enc2:"));
  // Sealing a new secret gives a different stored value.
  EXPECT_NE(stored_secret(id), before);
  EXPECT_EQ(update("", id), true);
  EXPECT_EQ(stored_secret(id), "");  // empty removes it

  // Another tenant's admin neither changes nor removes it.
  sign_in("sub-other");
  // Another tenant's admin passes the admin check but finds no such row here, so update and delete
  // answer false rather than an error.
  EXPECT_EQ(update("x", id), false);
  EXPECT_EQ(call(webhooks::delete_webhook_command, {{"webhookId", id}}).value(), false);
  // The name from the last admin update survives the other tenant's attempt.
  EXPECT_EQ(fresh.database.scalar("SELECT name FROM webhooks WHERE id = $1", {id}), "Renamed");
  sign_in("sub-admin");
  EXPECT_EQ(call(webhooks::delete_webhook_command, {{"webhookId", id}}).value(), true);
  // A second delete finds nothing and answers false.
  EXPECT_EQ(call(webhooks::delete_webhook_command, {{"webhookId", id}}).value(), false);
}

TEST_F(WebhookCommands, WithoutAMasterKeyASecretCannotBeStored) {
  // The key is process-wide: CTest runs every test in a process of its own.
  ASSERT_FALSE(crypto::master_key().has_value()) << "this test needs a process without a master key";
  sign_in("sub-admin");
  const std::string url = "https://hooks.example.com/u";
  Json request = {{"name", "n"}, {"url", url}, {"secret", "s"}, {"events", {"lead_claimed"}}};
  // Without a master key a secret is refused before any row is written.
  EXPECT_EQ(call(webhooks::create_webhook_command, {{"request", request}}).error(), "Master key not initialized");
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM webhooks"), "0");

  const Json plain = create(url, nullptr);  // no secret needs no key
  Json change = {{"id", plain.at("id")}, {"name", "n"}, {"url", url}, {"secret", "s"}, {"enabled", true},
                 {"events", Json::array()}};
  // The same refusal on update leaves the row as created, with its URL and events unchanged.
  EXPECT_EQ(call(webhooks::update_webhook_command, {{"request", change}}).error(), "Master key not initialized");
  EXPECT_EQ(fresh.database.scalar("SELECT url || events FROM webhooks"), url + "[\"lead_claimed\"]");
}

TEST_F(WebhookCommands, TestWebhookChecksTheUrlAndReportsTheEndpointsAnswer) {
  sign_in("sub-admin");
  auto test = [&](const std::string& url, const Json& secret) {
    return call(webhooks::test_webhook_command, {{"webhookId", ""}, {"url", url}, {"secret", secret}});
  };
  const std::string format = "Invalid URL format. Must start with http:// or https://";
  // The scheme check is case-sensitive, needs both slashes, and refuses empty text and a leading
  // space.
  for (const char* url : {"ftp://127.0.0.1/", "HTTP://127.0.0.1/", "http:/127.0.0.1/", "", " http://x"})
    EXPECT_EQ(test(url, nullptr).error(), format) << url;
  // A correct scheme followed by nothing gets its own error.
  EXPECT_EQ(test("http://", nullptr).error(), "Invalid URL: it names no host");

  receiver.answer("/fail", {.status = 500, .body = "boom"});
  // An answer that is not 2xx becomes an error with the status, its reason phrase and the body.
  EXPECT_EQ(test(receiver.url("/fail"), nullptr).error(), "HTTP 500 Internal Server Error: boom");
  EXPECT_EQ(test(receiver.url("/ok"), "typed").value(), true);
  // An empty secret sends the request unsigned, as a null one does.
  EXPECT_EQ(test(receiver.url("/ok"), "").value(), true);

  const auto got = receiver.requests();
  // The failed request also reached the receiver, so three requests arrived.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].header("X-Webhook-Signature"), std::nullopt);
  // With a secret, the header is "sha256=" followed by the hex HMAC-SHA256 of the exact body bytes
  // under that secret.
  EXPECT_EQ(got[1].header("X-Webhook-Signature"),
            "sha256=" + testing_support::reference_hmac_sha256_hex("typed", got[1].body));
  EXPECT_EQ(got[2].header("X-Webhook-Signature"), std::nullopt);
  const Json body = core::parse(got[1].body).value();
  EXPECT_EQ(body.at("event"), "test");
  EXPECT_EQ(body.at("message"), "This is a test webhook from Zizivido");
  // The test body begins with the event and then the timestamp, in that order.
  EXPECT_EQ(got[1].body.find(R"({"event":"test","timestamp":")"), 0u);
}

TEST_F(WebhookCommands, AddressesAreCheckedAtCreateUpdateAndTestAlike) {
  sign_in("sub-admin");
  const std::string format = "Invalid URL format. Must start with http:// or https://";
  const std::string link_local = "Invalid URL: link-local addresses are not allowed";
  const std::string plain_http = "Invalid URL: plain http is allowed only to this machine (localhost); use https";
  // Each refused address is paired with the error it must draw at create, update and test alike.
  const std::pair<std::string, std::string> refused[] = {
      {"file:///etc/passwd", format},
      {"gopher://127.0.0.1:70/", format},
      {"javascript:alert(1)", format},
      {"https://", "Invalid URL: it names no host"},
      {"http://169.254.169.254/latest/meta-data", link_local},
      {"https://169.254.0.1/", link_local},
      {"https://2852039166/", link_local},  // 169.254.169.254 as one number
      {"https://[fe80::1]/", link_local},
      {"https://[febf::1]/", link_local},
      {"https://[::ffff:169.254.169.254]/", link_local},
      {"http://hooks.example.com/h", plain_http},
      {"http://10.0.0.5:8080/h", plain_http},
  };
  // A valid hook for the updates to target. A refused update must leave it as it is.
  const Json kept = create(receiver.url("/kept"), nullptr);
  for (const auto& [url, text] : refused) {
    Json request = {{"name", "n"}, {"url", url}, {"events", {"lead_claimed"}}};
    EXPECT_EQ(call(webhooks::create_webhook_command, {{"request", request}}).error(), text) << url;
    // The same request becomes an update of the kept hook by adding its id, an enabled flag and a
    // null secret.
    request.update({{"id", kept.at("id")}, {"enabled", true}, {"secret", nullptr}});
    EXPECT_EQ(call(webhooks::update_webhook_command, {{"request", request}}).error(), text) << url;
    EXPECT_EQ(call(webhooks::test_webhook_command, {{"webhookId", ""}, {"url", url}, {"secret", nullptr}}).error(), text)
        << url;
  }
  // Only the kept hook remains, and the refused updates left its URL unchanged.
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) || ' ' || MIN(url) FROM webhooks"), "1 " + receiver.url("/kept"));
  // The refused test calls sent nothing.
  EXPECT_TRUE(receiver.requests().empty());

  for (const char* url : {"https://hooks.example.com/h", "http://localhost:9/h", "http://127.0.0.1:9/h",
                          "http://[::1]:9/h", "https://[fe00::1]/h"})
    create(url, nullptr);
  // Six rows: the kept hook plus these five.
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM webhooks"), "6");
}

TEST_F(WebhookCommands, TheTableChecksTheRequestRecords) {
  // create_webhook is in the command table and has a handler bound.
  const app::Command* create = app::find_command("create_webhook");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->handler);
  // check_args treats the request as a record and reports the missing field by name.
  EXPECT_EQ(app::check_args(*create, {{"request", {{"name", "n"}, {"url", "u"}}}}), 
            "invalid args `request` for command `create_webhook`: missing field `events`");
  // A positional array of four values also passes the check.
  EXPECT_EQ(app::check_args(*create, {{"request", {"n", "u", nullptr, Json::array()}}}), std::nullopt);
}

}  // namespace
