// The e-mail commands in-process with the session filled directly: admins only, the
// settings' round trip with encrypted secrets, the connection test's checks, and real
// test messages to the local SMTP server, read back with a MIME parser.
#include <gtest/gtest.h>

#include <cstdlib>

#include "command/app_state.hpp"
#include "crypto/master_key.hpp"
#include "crypto/stored_secret.hpp"
#include "email/commands.hpp"
#include "email/test_message.hpp"
#include "keystore/simple_keystore.hpp"
#include "support/fresh_app_database.hpp"
#include "support/mime_message.hpp"
#include "support/smtp_peer.hpp"
#include "support/temp_folder.hpp"
#include "support/test_session.hpp"

namespace {

using core::Json;
using testing_support::SmtpPeer;
using Handler = app::CommandResult (*)(const app::Args&, app::CommandContext&);

// Calls the e-mail handlers in-process against a fresh app database, with a keystore in a
// temporary folder and the session subject set directly. Each of three users in t-1 has the own
// role admin and a membership of role admin, member or viewer. Each is reachable as subject "sub-"
// plus that role, and each test starts signed in as the admin.
class EmailCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& db = fresh.database;
    db.exec("INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm')");
    // Each user is admin by its own role; what counts is the role of its membership.
    for (const std::string role : {"admin", "member", "viewer"}) {
      const std::string id = "u-" + role;
      // Every user's own role is 'admin', so the permission test can only pass if the membership
      // role decides.
      db.exec("INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
              " VALUES ($1, 't-1', $2, 'A', $3, 'admin')",
              {id, role + "@example.com", role});
      db.exec("INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES ($1, $1, 't-1', $2)", {id, role});
      // Links the session subject to the local user id, which is how a signed-in subject finds its
      // user.
      db.exec("INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ($1, 'user', $2)",
              {"sub-" + role, id});
    }
    // The handlers reach the database and keystore through the state that the context points to.
    state.app_db = std::make_shared<db::AppDatabase>(fresh.app);
    state.keystore = std::make_shared<keystore::SimpleKeystore>(keys.path(), std::nullopt);
    context.state = &state;
    sign_in("sub-admin");
  }
  // The session subject is set globally, so it is cleared to keep the next test from starting
  // signed in.
  void TearDown() override { sign_in(std::nullopt); }

  void sign_in(std::optional<std::string> sub) { test_support::set_session_subject(std::move(sub)); }
  // Sealing secrets needs this. Only the tests that store or use a sealed secret call it.
  void install_master_key() {
    ASSERT_EQ(setenv("MASTER_ENCRYPTION_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 1), 0);
    ASSERT_TRUE(crypto::init_master_key());
  }
  // Every handler runs with the one shared context and its state.
  app::CommandResult call(Handler handler, Json args = Json::object()) {
    return handler(app::Args(std::move(args)), context);
  }
  app::CommandResult save(const Json& settings) { return call(email::save_email_settings_command, {{"settings", settings}}); }
  // testRecipient is sent only when given; without it the message goes to the sender.
  app::CommandResult test(const Json& settings, std::optional<std::string> recipient = std::nullopt) {
    Json args = {{"settings", settings}};
    if (recipient) args["testRecipient"] = *recipient;
    return call(email::test_email_connection_command, args);
  }
  Json get() { return call(email::get_email_settings_command).value(); }
  // Reads one column of t-1's settings row as text: '<null>' for a null value and '<no row>' when
  // the row does not exist. This lets tests tell a missing row from an empty column. The name is
  // pasted into the SQL and only fixed column names are passed.
  std::string column(const std::string& name) {
    return fresh.database.scalar("SELECT COALESCE((SELECT COALESCE(" + name +
                                 "::text, '<null>') FROM tenant_settings WHERE tenant_id = 't-1'), '<no row>')");
  }
  // Custom SMTP through the local server's STARTTLS listener as `user`.
  static Json smtp_settings(const std::string& user, const Json& password, const std::string& from) {
    return {{"provider", "custom_smtp"}, {"enabled", true}, {"smtp_host", SmtpPeer::host()},
            {"smtp_port", SmtpPeer::port()}, {"smtp_username", user}, {"smtp_password", password},
            {"smtp_use_tls", true}, {"from_email", from}, {"from_name", nullptr}};
  }

  testing_support::FreshAppDatabase fresh;
  testing_support::TempFolder keys;
  app::AppState state;
  app::CommandContext context;
};

TEST_F(EmailCommands, OnlyASignedInAdminOfTheCurrentTenantGetsThrough) {
  const Json settings = {{"provider", "sendgrid"}, {"enabled", true}, {"smtp_use_tls", true},
                         {"api_key", "k"}, {"from_email", "f@example.com"}};
  // Each handler gets arguments that pass its own checks, so only the session decides the result.
  const std::pair<Handler, Json> calls[] = {
      {email::get_email_settings_command, Json::object()},
      {email::save_email_settings_command, {{"settings", settings}}},
      {email::test_email_connection_command, {{"settings", settings}}},
  };
  for (const auto& [handler, args] : calls) {
    sign_in(std::nullopt);
    // No subject is refused before any role is looked at.
    EXPECT_EQ(call(handler, args).error(), "Not authenticated");
    for (const char* sub : {"sub-member", "sub-viewer"}) {
      sign_in(sub);
      // Member and viewer memberships are refused even though both users' own role is admin.
      EXPECT_EQ(call(handler, args).error(), "Only admins can manage email settings");
    }
  }
  // None of the saves got through, so no settings row exists.
  EXPECT_EQ(column("email_provider"), "<no row>");
}

TEST_F(EmailCommands, StoredRowsReadByTheirRules) {
  const Json empty = get();
  // Without a row, the answer holds defaults: provider "none", both flags false, all secrets null
  // and neither secret marked set.
  EXPECT_EQ(empty, Json::parse(R"({"provider":"none","enabled":false,"smtp_host":null,"smtp_port":null,
    "smtp_username":null,"smtp_password":null,"smtp_use_tls":false,"api_key":null,"api_domain":null,
    "from_email":null,"from_name":null,"reply_to":null,"updated_at":null,
    "smtp_password_set":false,"api_key_set":false})"));

  // A raw row with a mixed-case provider, null enabled and TLS columns, and a clear-text API key.
  fresh.database.exec(
      "INSERT INTO tenant_settings (tenant_id, email_provider, email_enabled, email_smtp_use_tls, email_smtp_port,"
      " email_api_key) VALUES ('t-1', 'GoogleSMTP', NULL, NULL, 2525, 'plain-key')");
  const Json read = get();
  // The provider is normalized to "google_smtp". A null enabled reads false while a null TLS reads
  // true. The key is never returned, but api_key_set is true even for a clear-text key.
  EXPECT_EQ(read["provider"], "google_smtp");
  EXPECT_EQ(read["enabled"], false);
  EXPECT_EQ(read["smtp_use_tls"], true);
  EXPECT_EQ(read["smtp_port"], 2525);
  EXPECT_TRUE(read["api_key"].is_null());
  EXPECT_EQ(read["api_key_set"], true);
  // A null provider reads as "none".
  fresh.database.exec("UPDATE tenant_settings SET email_provider = NULL");
  EXPECT_EQ(get()["provider"], "none");
}

TEST_F(EmailCommands, SecretsAreStoredSealedKeptWhenLeftEmptyAndNeverAnswered) {
  install_master_key();
  Json settings = smtp_settings("user", "pw-1", "firm@example.com");
  // An empty API key is stored as null, not sealed.
  settings["api_key"] = "";
  ASSERT_EQ(save(settings).value(), Json(nullptr));
  const std::string sealed = column("email_smtp_password");
  // The password is stored only in sealed form, marked by the "enc2:" prefix.
  EXPECT_TRUE(sealed.starts_with("enc2:")) << sealed;
  EXPECT_EQ(column("email_api_key"), "<null>");
  const std::string created = column("created_at");
  // The e-mail timestamp follows the row's own updated_at.
  EXPECT_EQ(column("email_updated_at"), column("updated_at"));

  Json read = get();
  EXPECT_TRUE(read["smtp_password"].is_null());
  EXPECT_EQ(read["smtp_password_set"], true);
  EXPECT_EQ(read["api_key_set"], false);
  EXPECT_EQ(read["smtp_username"], "user");
  // No sealed text appears anywhere in the answer.
  EXPECT_EQ(core::to_text(read).find("enc2:"), std::string::npos);

  // An empty password keeps the stored column byte for byte; the rest follows the request.
  settings["smtp_password"] = "";
  settings["smtp_host"] = "mail.example.com";
  // An updated_at sent by the caller is ignored, and the server's time is written instead.
  settings["updated_at"] = "1999-01-01T00:00:00Z";
  ASSERT_TRUE(save(settings));
  EXPECT_EQ(column("email_smtp_password"), sealed);
  EXPECT_EQ(column("email_smtp_host"), "mail.example.com");
  // Saving over an existing row leaves its created_at as it was.
  EXPECT_EQ(column("created_at"), created);
  EXPECT_NE(column("email_updated_at"), "1999-01-01T00:00:00Z");
  EXPECT_EQ(column("email_updated_at"), column("updated_at"));
  // An absent password also keeps the stored one.
  settings.erase("smtp_password");
  ASSERT_TRUE(save(settings));
  EXPECT_EQ(column("email_smtp_password"), sealed);

  // Text that looks sealed is the caller's clear text: sealed again, never stored as ours.
  settings["smtp_password"] = sealed;
  ASSERT_TRUE(save(settings));
  const std::string resealed = column("email_smtp_password");
  EXPECT_NE(resealed, sealed);
  // Decrypting the new column gives back the sealed-looking text, proving it was sealed again as
  // clear text.
  EXPECT_EQ(crypto::decrypt_if_needed(resealed, {}).value(), sealed);
}

TEST_F(EmailCommands, WithoutAMasterKeyNoSecretIsStoredButTheRestIs) {
  Json settings = smtp_settings("user", "pw-1", "firm@example.com");
  // A non-empty secret without a master key refuses the whole save, and no row is written.
  EXPECT_EQ(save(settings).error(), "Master key not initialized");
  EXPECT_EQ(column("email_provider"), "<no row>");
  // An empty password and a null key need no sealing, so the rest can be saved.
  settings["smtp_password"] = "";
  settings["api_key"] = nullptr;
  ASSERT_EQ(save(settings).value(), Json(nullptr));
  EXPECT_EQ(column("email_provider"), "custom_smtp");
  EXPECT_EQ(column("email_smtp_password"), "<null>");

  // A sealed secret read without the key: a line on standard error, the flag false.
  fresh.database.exec("UPDATE tenant_settings SET email_smtp_password = 'enc2:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA'");
  ::testing::internal::CaptureStderr();
  const Json read = get();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read["smtp_password_set"], false);
  EXPECT_EQ(err, "[email_settings] Could not decrypt smtp_password: Master key not initialized. Returning None.\n");
}

TEST_F(EmailCommands, ASaveRefusesAServerThatSendingWouldRefuseWithTheSameText) {
  install_master_key();
  const Json good = smtp_settings("user", "pw-1", "firm@example.com");
  // Ports outside 1 to 65535, and hosts containing line breaks, spaces or tabs, give the same text
  // from save and from the connection test.
  const std::pair<Json, std::string> refused[] = {
      {{{"smtp_port", -1}}, "SMTP error: SMTP relay error: invalid port -1"},
      {{{"smtp_port", 0}}, "SMTP error: SMTP relay error: invalid port 0"},
      {{{"smtp_port", 70000}}, "SMTP error: SMTP relay error: invalid port 70000"},
      {{{"smtp_host", "evil\r\nhost"}}, "SMTP error: SMTP relay error: invalid host name"},
      {{{"smtp_host", "mail example.com"}}, "SMTP error: SMTP relay error: invalid host name"},
      {{{"smtp_host", "mail.example.com\t"}}, "SMTP error: SMTP relay error: invalid host name"},
  };
  for (const auto& [change, text] : refused) {
    Json settings = good;
    settings.update(change);
    EXPECT_EQ(save(settings).error(), text) << change.dump();
    EXPECT_EQ(test(settings).error(), text) << change.dump();
    // A refused save writes nothing.
    EXPECT_EQ(column("email_provider"), "<no row>") << change.dump();
  }
  // Both ends of the port range are accepted and stored as given.
  for (const int port : {1, 65535}) {
    Json settings = good;
    settings["smtp_port"] = port;
    ASSERT_EQ(save(settings).value(), Json(nullptr)) << port;
    EXPECT_EQ(column("email_smtp_port"), std::to_string(port));
  }
  // An empty host and a null port skip these checks on save.
  Json unset = good;
  unset["smtp_host"] = "";
  unset["smtp_port"] = nullptr;
  EXPECT_EQ(save(unset).value(), Json(nullptr));  // the form's own check asks for a host later
}

TEST_F(EmailCommands, TheConnectionTestChecksTheFormInOrder) {
  // Returns a copy of base with changes merged over it.
  auto with = [](Json base, const Json& changes) {
    base.update(changes);
    return base;
  };
  const Json smtp = smtp_settings("user", "pw", "firm@example.com");
  const Json mailgun = {{"provider", "mailgun"}, {"enabled", true}, {"smtp_use_tls", true},
                        {"api_key", "k"}, {"api_domain", "mg.example.com"}, {"from_email", "f@example.com"}};
  // Each case breaks exactly one field, showing the order of the checks. A "none" provider comes
  // first. Then, for API providers: key, Mailgun's domain, sender. For SMTP: host, username,
  // password, sender. A disabled setup only fails after the form is complete. A null key counts as
  // missing, like an empty one.
  const std::pair<Json, const char*> cases[] = {
      {with(smtp, {{"provider", "none"}}), "No email provider configured"},
      {with(mailgun, {{"api_key", ""}}), "API key is required"},
      {with(mailgun, {{"api_domain", ""}}), "Domain is required for Mailgun"},
      {with(mailgun, {{"from_email", nullptr}}), "From email is required"},
      {with(mailgun, {{"provider", "sendgrid"}, {"api_key", nullptr}}), "API key is required"},
      {with(smtp, {{"smtp_host", ""}}), "SMTP host is required"},
      {with(smtp, {{"provider", "google_smtp"}, {"smtp_username", nullptr}}), "SMTP username is required"},
      {with(smtp, {{"smtp_password", ""}}), "SMTP password/app password is required"},
      {with(smtp, {{"from_email", ""}}), "From email is required"},
      {with(smtp, {{"enabled", false}}), "Email not configured: Email sending is disabled"},
  };
  for (const auto& [settings, text] : cases) EXPECT_EQ(test(settings).error(), text) << settings.dump();
}

TEST_F(EmailCommands, TheTestMessageReachesTheServerAsTwoAlternatives) {
  ZZ_REQUIRE_SMTP();
  SmtpPeer peer;
  // Unique names keep logins and messages from other runs apart on the shared server.
  const std::string user = SmtpPeer::unique("tester");
  const std::string from = SmtpPeer::unique("from") + "@example.com";
  const std::string to = SmtpPeer::unique("to") + "@example.com";
  peer.add_login(user, "pw-test");

  // A delivered test message answers true.
  ASSERT_EQ(test(smtp_settings(user, "pw-test", from), to).value(), Json(true));
  auto received = peer.messages_to(to);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["from"], from);
  // The message went over STARTTLS because smtp_use_tls is set.
  EXPECT_EQ(received[0]["secure"], true);
  const auto message = testing_support::parse_mime_message(received[0]["raw"]);
  // The subject and sender name are fixed by the test message, since from_name is null here.
  EXPECT_EQ(message.subject, "Zizivido - Test Email");
  EXPECT_EQ(message.from_name, "Zizivido");
  EXPECT_EQ(message.from_address, from);
  EXPECT_EQ(message.to_address, to);
  // The body carries a text part and an HTML part matching the constants.
  testing_support::expect_text_and_html(message, email::kTestTextBody, email::kTestHtmlBody);

  // Without a recipient the message goes to the sender's address.
  ASSERT_TRUE(test(smtp_settings(user, "pw-test", from)));
  EXPECT_EQ(peer.messages_to(from).size(), 1u);
}

TEST_F(EmailCommands, TheStoredPasswordGoesOnlyToTheServerItWasStoredFor) {
  ZZ_REQUIRE_SMTP();
  install_master_key();
  SmtpPeer peer;
  const std::string user = SmtpPeer::unique("stored");
  const std::string to = SmtpPeer::unique("to") + "@example.com";
  peer.add_login(user, "stored-pw");
  // The saved password is stored sealed.
  ASSERT_TRUE(save(smtp_settings(user, "stored-pw", "firm@example.com")));

  // An empty password in the request falls back to the stored one, because provider, host, port
  // and user all match the saved settings.
  ASSERT_EQ(test(smtp_settings(user, "", "firm@example.com"), to).value(), Json(true));
  auto auths = peer.auths_of(user);
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]["password"], "stored-pw");  // decrypted, not the stored form
  EXPECT_EQ(auths[0]["ok"], true);

  // Each variant differs from the saved settings in one of host, port with TLS, user or provider.
  // In every one the stored password is not used, so the form check fails before any connection.
  Json other_host = smtp_settings(user, "", "firm@example.com");
  other_host["smtp_host"] = "127.0.0.1";
  Json other_port = smtp_settings(user, "", "firm@example.com");
  other_port["smtp_port"] = SmtpPeer::plain_port();
  other_port["smtp_use_tls"] = false;
  Json other_user = smtp_settings(user + "-x", nullptr, "firm@example.com");
  Json other_provider = smtp_settings(user, "", "firm@example.com");
  other_provider["provider"] = "google_smtp";
  for (const Json& settings : {other_host, other_port, other_user, other_provider})
    EXPECT_EQ(test(settings, to).error(), "SMTP password/app password is required") << settings.dump();
  // No further login reached the server.
  EXPECT_EQ(peer.auths_of(user).size(), 1u);
  EXPECT_TRUE(peer.auths_of(user + "-x").empty());
}

TEST_F(EmailCommands, ARequestsSecretIsClearTextEvenWhenItLooksSealed) {
  ZZ_REQUIRE_SMTP();
  install_master_key();
  SmtpPeer peer;
  const std::string user = SmtpPeer::unique("literal");
  const std::string looks_sealed = "enc2:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  peer.add_login(user, looks_sealed);
  // A request password that looks sealed is sent exactly as given, not decrypted.
  ASSERT_EQ(test(smtp_settings(user, looks_sealed, "firm@example.com"), SmtpPeer::unique("to") + "@example.com")
                .value(),
            Json(true));
  auto auths = peer.auths_of(user);
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]["password"], looks_sealed);
}

TEST_F(EmailCommands, ConnectionsWithoutTheRightTlsFailBeforeThePasswordGoes) {
  ZZ_REQUIRE_SMTP();
  SmtpPeer peer;
  const std::string user = SmtpPeer::unique("tls");
  peer.add_login(user, "pw");
  struct Case {
    const char* what;
    std::string host;
    int port;
    const char* says;
  };
  const Case cases[] = {
      {"no STARTTLS offered", SmtpPeer::host(), SmtpPeer::plain_port(), "STARTTLS"},
      {"an untrusted certificate", SmtpPeer::host(), SmtpPeer::untrusted_port(), "certificate"},
      {"a certificate for another name", "127.0.0.1", SmtpPeer::port(), "match"},
  };
  for (const auto& c : cases) {
    Json settings = smtp_settings(user, "pw", "firm@example.com");
    settings["smtp_host"] = c.host;
    settings["smtp_port"] = c.port;
    const std::string error = test(settings, SmtpPeer::unique("to") + "@example.com").error();
    EXPECT_TRUE(error.starts_with("SMTP error: ")) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  // None of these connections got as far as a login.
  EXPECT_TRUE(peer.auths_of(user).empty());

  // A wrong password brings the server's 535 refusal, and the password itself never appears in the
  // error.
  Json wrong = smtp_settings(user, "wrong", "firm@example.com");
  const std::string refused = test(wrong, SmtpPeer::unique("to") + "@example.com").error();
  EXPECT_TRUE(refused.starts_with("SMTP error: ")) << refused;
  EXPECT_NE(refused.find("535"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("wrong"), std::string::npos) << refused;
}

TEST_F(EmailCommands, PlainSmtpOnThisMachineAndTheRelaysWithTheirUserNames) {
  ZZ_REQUIRE_SMTP();
  // The relay providers' SMTP hosts are read from these variables, and the test requires both to
  // be set.
  ASSERT_TRUE(std::getenv("SENDGRID_SMTP_HOST") && std::getenv("MAILGUN_SMTP_HOST"));
  SmtpPeer peer;
  const std::string user = SmtpPeer::unique("plain");
  peer.add_login(user, "pw");
  // With TLS off, the message goes over the plain port without encryption.
  Json plain = smtp_settings(user, "pw", "firm@example.com");
  plain["smtp_port"] = SmtpPeer::plain_port();
  plain["smtp_use_tls"] = false;
  ASSERT_EQ(test(plain, SmtpPeer::unique("to") + "@example.com").value(), Json(true));
  EXPECT_EQ(peer.auths_of(user).at(0)["secure"], false);

  const std::string key = SmtpPeer::unique("sendgrid-key");
  // The SendGrid login uses the fixed user name "apikey", with the key as password.
  peer.add_login("apikey", key);
  // TLS is off in the request, yet the check below requires a secure login: this relay always goes
  // over STARTTLS.
  const Json sendgrid = {{"provider", "sendgrid"}, {"enabled", true}, {"smtp_use_tls", false},
                         {"api_key", key}, {"from_email", "firm@example.com"}};
  ASSERT_EQ(test(sendgrid, SmtpPeer::unique("to") + "@example.com").value(), Json(true));
  bool seen = false;
  // Earlier runs may have logged in as "apikey" too, so any matching login counts.
  for (const auto& auth : peer.auths_of("apikey")) seen = seen || (auth["password"] == key && auth["secure"] == true);
  EXPECT_TRUE(seen) << "SendGrid goes as \"apikey\" over STARTTLS";

  const std::string domain = SmtpPeer::unique("mg") + ".example.com";
  // The Mailgun login is "postmaster@" plus the domain, with the API key as password.
  peer.add_login("postmaster@" + domain, "mg-key");
  const Json mailgun = {{"provider", "mailgun"}, {"enabled", true}, {"smtp_use_tls", false}, {"api_key", "mg-key"},
                        {"api_domain", domain}, {"from_email", "firm@example.com"}};
  ASSERT_EQ(test(mailgun, SmtpPeer::unique("to") + "@example.com").value(), Json(true));
  EXPECT_EQ(peer.auths_of("postmaster@" + domain).size(), 1u);
}

}  // namespace
