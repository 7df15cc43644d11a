// Invitation e-mails through the command harness, signed in as the admin of a tenant of its
// own: the message the invitee gets (read back with a MIME parser), an organization name
// that tries to add a header, a refused recipient, and sending switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "org/invitation_email.hpp"
#include "support/mime_message.hpp"
#include "support/signed_in_harness.hpp"
#include "support/smtp_peer.hpp"

namespace {

using core::Json;
using testing_support::SmtpPeer;

// The link base the harness gets as INVITE_URL_BASE; the first test rebuilds the expected
// invitation link from it, "/invite/" and the token the command returns.
constexpr const char* kInviteBase = "https://app.example.test";

// Each test gets a fresh signed-in harness plus an SMTP login and sender address of its own, so
// mail and logins left by other tests cannot match what this test looks for.
class InvitationEmail : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_SMTP();
    // INVITE_URL_BASE has to equal kInviteBase, or the link in the expected bodies of the first
    // test would not match the one sent.
    signed_in = std::make_unique<testing_support::SignedInHarness>(
        "auth0|signed-in-user",
        decltype(testing_support::HarnessOptions::env){
            {"MASTER_ENCRYPTION_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="},
            {"INVITE_URL_BASE", kInviteBase}});
    // SmtpPeer::unique gives a fresh name each time, so the peer's per-user login list and
    // per-recipient mailbox hold only this test's traffic.
    user = SmtpPeer::unique("inviter");
    from = SmtpPeer::unique("firm") + "@example.com";
    // The peer accepts only this login; save_settings stores the same user and password, so a
    // delivered message shows the stored credentials reached the peer.
    peer.add_login(user, "mail-pw");
  }

  // Both tests that send use these same settings and differ only in `enabled`. The sender name has
  // an ampersand and non-ASCII letters, so the parsed From name checks that they survive the trip.
  void save_settings(bool enabled) {
    signed_in->ok("save_email_settings",
                  {{"settings",
                    {{"provider", "custom_smtp"}, {"enabled", enabled}, {"smtp_host", SmtpPeer::host()},
                     {"smtp_port", SmtpPeer::port()}, {"smtp_username", user}, {"smtp_password", "mail-pw"},
                     {"smtp_use_tls", true}, {"from_email", from}, {"from_name", "Smith & Söhne"}}}});
  }
  // The payload carries `email`, `email_sent` and `token`, which the tests read back.
  Json invite(const std::string& email) { return signed_in->ok("send_invitation", {{"email", email}, {"role", "member"}}); }
  // The harness's standard error once `piece` shows in it (or after 30 seconds).
  std::string stderr_with(const std::string& piece) {
    // 300 rounds of 100 ms make the 30-second bound. On timeout the last stderr is still returned,
    // so the caller's search fails with the whole text printed.
    for (int i = 0; i < 300; ++i) {
      std::string err = signed_in->harness->all_stderr();
      if (err.find(piece) != std::string::npos) return err;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return signed_in->harness->all_stderr();
  }

  std::unique_ptr<testing_support::SignedInHarness> signed_in;
  SmtpPeer peer;
  std::string user, from;
};

TEST_F(InvitationEmail, TheInviteeGetsTheMessageAndTheOrganizationNameAddsNoHeader) {
  save_settings(true);
  // Written straight into the tenants table, so the angle brackets, the ampersand and the CRLF
  // followed by a Bcc line reach the mail builder as they are.
  const std::string organization = "Müller & <Söhne>\r\nBcc: evil@example.com";
  signed_in->databases.app.exec("UPDATE tenants SET name = $1 WHERE id = $2", {organization, signed_in->tenant_id});
  const std::string to = SmtpPeer::unique("ivy") + "@example.com";
  const Json invitation = invite(to);
  EXPECT_EQ(invitation["email_sent"], true);

  // Exactly one copy reaches the invitee, and the `to` list below holds only that address, so the
  // injected Bcc added no recipient.
  auto received = peer.messages_to(to);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["to"], Json::array({to}));
  EXPECT_EQ(received[0]["username"], user);
  // A single login for this user means the send opened one SMTP session.
  const auto auths = peer.auths_of(user);
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]["password"], "mail-pw");  // the stored form decrypted

  // The expected bodies come from the same builder the command uses, with the signed-in user's
  // name and a link rebuilt from the returned token. Only how the delivered message carries them
  // is under test.
  const auto expected = org::invitation_email({.recipient = to,
                                               .inviter_name = "Olive Owner",
                                               .organization_name = organization,
                                               .role = "member",
                                               .link = std::string(kInviteBase) + "/invite/" +
                                                       invitation["token"].get<std::string>()});
  const auto message = testing_support::parse_mime_message(received[0]["raw"]);
  // The CR and LF are dropped and nothing is put in their place ("<Söhne>Bcc:" is joined), while
  // the other characters stay as they were.
  EXPECT_EQ(message.subject, "You've been invited to join Müller & <Söhne>Bcc: evil@example.com on Zizivido");
  for (const auto& name : message.header_names) EXPECT_NE(name, "Bcc");
  EXPECT_EQ(message.from_name, "Smith & Söhne");
  EXPECT_EQ(message.from_address, from);
  EXPECT_EQ(message.to_address, to);
  testing_support::expect_text_and_html(message, expected.text_body, expected.html_body);
  // A send that worked writes no line under the [email] tag.
  EXPECT_EQ(signed_in->harness->all_stderr().find("[email]"), std::string::npos);
}

TEST_F(InvitationEmail, ARefusedRecipientLeavesTheInvitationAndOneLineWithoutSecrets) {
  save_settings(true);
  const std::string to = SmtpPeer::unique("nobody") + "@refused.example";
  const Json invitation = invite(to);
  EXPECT_EQ(invitation["email"], to);
  EXPECT_EQ(invitation["email_sent"], false);
  // The invitation row is kept even though its e-mail failed.
  EXPECT_EQ(signed_in->databases.app.scalar("SELECT COUNT(*) FROM invitations WHERE email = $1", {to}), "1");
  EXPECT_TRUE(peer.messages_to(to).empty());

  // The failure line can show up after the command has answered, so the test waits for the tag.
  const std::string err = stderr_with("[email] ");
  const std::string line = "[email] The invitation e-mail was not sent: SMTP error: ";
  const auto at = err.find(line);
  ASSERT_NE(at, std::string::npos) << err;
  // The peer's 550 reply code follows the fixed prefix in the same line.
  EXPECT_NE(err.find("550", at), std::string::npos) << err;
  // Searching again from one past the first match finds no second tagged line.
  EXPECT_EQ(err.find("[email] ", at + 1), std::string::npos) << "one line";
  EXPECT_EQ(err.find("mail-pw"), std::string::npos);
  EXPECT_EQ(err.find("enc2:"), std::string::npos);
}

TEST_F(InvitationEmail, NothingGoesOutWhileSendingIsSwitchedOff) {
  save_settings(false);
  const std::string to = SmtpPeer::unique("quiet") + "@example.com";
  EXPECT_EQ(invite(to)["email_sent"], false);
  EXPECT_TRUE(peer.messages_to(to).empty());
  // No login at all: with sending switched off, no SMTP session is opened.
  EXPECT_TRUE(peer.auths_of(user).empty());
  // Sending switched off is not logged as a failed send.
  EXPECT_EQ(signed_in->harness->all_stderr().find("[email]"), std::string::npos);
}

}  // namespace
