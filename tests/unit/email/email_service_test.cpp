// The e-mail service before it connects: when it counts as configured, the failures of
// missing fields and of mailboxes in their order, the relay settings, and the refusal to
// send a password without TLS to anything but this machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "email/email_service.hpp"
#include "email/relay_hosts.hpp"
#include "email/smtp_transport.hpp"

namespace {

using email::EmailService;
using models::EmailProvider;
using models::EmailSettings;
using Secret = std::optional<std::string>;

EmailSettings settings(EmailProvider provider) {
  EmailSettings s;
  s.provider = provider;
  s.enabled = true;
  s.smtp_use_tls = true;
  s.from_email = "firm@example.com";
  return s;
}

TEST(EmailService, IsConfiguredByProviderOnPresenceAlone) {
  auto smtp = settings(EmailProvider::custom_smtp);
  smtp.smtp_host = "";
  smtp.smtp_username = "";
  auto mailgun = settings(EmailProvider::mailgun);
  mailgun.api_domain = "";
  auto disabled = smtp;
  disabled.enabled = false;
  auto no_from = smtp;
  no_from.from_email.reset();
  auto google = settings(EmailProvider::google_smtp);
  google.smtp_host = "smtp.example.com";
  struct Case {
    EmailSettings s;
    Secret password, key;
    bool configured;
  };
  const Case cases[] = {
      {smtp, "", std::nullopt, true},
      {smtp, std::nullopt, "key", false},
      {google, "pw", std::nullopt, false},  // no user name
      {mailgun, std::nullopt, "", true},
      {mailgun, "pw", std::nullopt, false},
      {settings(EmailProvider::sendgrid), std::nullopt, "key", true},
      {settings(EmailProvider::sendgrid), "pw", std::nullopt, false},
      {settings(EmailProvider::none), "pw", "key", false},
      {disabled, "pw", "key", false},
      {no_from, "pw", "key", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EmailService(c.s, c.password, c.key).is_configured(), c.configured)
        << c.s.to_json().dump() << " " << c.password.value_or("-") << " " << c.key.value_or("-");
}

TEST(EmailService, FailsBeforeConnectingWithTheFirstMissingPiece) {
  auto smtp = settings(EmailProvider::custom_smtp);
  auto with_host = smtp;
  with_host.smtp_host = "localhost";
  auto with_user = with_host;
  with_user.smtp_username = "user";
  auto no_from = with_user;
  no_from.from_email.reset();
  auto disabled = with_user;
  disabled.enabled = false;
  disabled.provider = EmailProvider::none;
  auto bad_name = with_user;
  bad_name.from_name = "Smith, Jones";
  auto mailgun = settings(EmailProvider::mailgun);
  mailgun.from_email.reset();
  struct Case {
    EmailSettings s;
    Secret password, key;
    const char* recipient;
    const char* text;
  };
  const Case cases[] = {
      {disabled, "pw", "key", "a@example.com", "Email not configured: Email sending is disabled"},
      {settings(EmailProvider::none), "pw", "key", "a@example.com", "Email not configured: No email provider configured"},
      {smtp, "pw", std::nullopt, "a@example.com", "Email not configured: SMTP host not configured"},
      {with_host, "pw", std::nullopt, "a@example.com", "Email not configured: SMTP username not configured"},
      {with_user, std::nullopt, "key", "a@example.com", "Email not configured: SMTP password not configured"},
      {no_from, "pw", std::nullopt, "a@example.com", "Email not configured: From email not configured"},
      {mailgun, std::nullopt, std::nullopt, "a@example.com", "Email not configured: Mailgun API key not configured"},
      {mailgun, std::nullopt, "key", "a@example.com", "Email not configured: Mailgun domain not configured"},
      {settings(EmailProvider::sendgrid), std::nullopt, std::nullopt, "a@example.com",
       "Email not configured: SendGrid API key not configured"},
      {bad_name, "pw", std::nullopt, "not an address",
       "Invalid email address: Invalid from address: Invalid input found"},
      {with_user, "pw", std::nullopt, "not an address",
       "Invalid email address: Invalid to address: Missing domain or user"},
  };
  for (const auto& c : cases) {
    auto sent = EmailService(c.s, c.password, c.key).send_email(c.recipient, "Subject", "<p>x</p>", "x");
    ASSERT_FALSE(sent) << c.text;
    EXPECT_EQ(sent.error().text(), c.text);
  }
}

TEST(EmailService, APasswordGoesWithoutTlsOnlyToThisMachine) {
  for (const char* host : {"localhost", "mail.localhost", "127.0.0.1", "127.8.9.10", "::1"})
    EXPECT_TRUE(email::is_loopback_host(host)) << host;
  for (const char* host : {"example.com", "localhost.example.com", "128.0.0.1", "10.0.0.1", "::2"})
    EXPECT_FALSE(email::is_loopback_host(host)) << host;

  auto s = settings(EmailProvider::custom_smtp);
  s.smtp_host = "mail.example.com";
  s.smtp_port = 25;
  s.smtp_username = "user";
  s.smtp_use_tls = false;
  auto sent = EmailService(s, "secret", std::nullopt).send_email("a@example.com", "S", "<p>x</p>", std::nullopt);
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().kind, email::EmailError::Kind::SmtpError);
  EXPECT_TRUE(sent.error().text().starts_with("SMTP error: ")) << sent.error().text();
  EXPECT_NE(sent.error().text().find("mail.example.com"), std::string::npos);
  EXPECT_EQ(sent.error().text().find("secret"), std::string::npos);
}

TEST(EmailService, RelayHostsAreSettingsWithThePublishedHostsAsDefaults) {
  ASSERT_EQ(unsetenv("SENDGRID_SMTP_HOST"), 0);
  ASSERT_EQ(unsetenv("MAILGUN_SMTP_HOST"), 0);
  EXPECT_EQ(email::sendgrid_relay()->host, "smtp.sendgrid.net");
  EXPECT_EQ(email::sendgrid_relay()->port, 587);
  EXPECT_EQ(email::mailgun_relay()->host, "smtp.mailgun.org");
  ASSERT_EQ(setenv("SENDGRID_SMTP_HOST", " localhost:2525 ", 1), 0);
  EXPECT_EQ(email::sendgrid_relay()->host, "localhost");
  EXPECT_EQ(email::sendgrid_relay()->port, 2525);
  ASSERT_EQ(setenv("MAILGUN_SMTP_HOST", "relay.example:99999", 1), 0);
  ASSERT_FALSE(email::mailgun_relay());
  EXPECT_EQ(email::mailgun_relay().error(), "MAILGUN_SMTP_HOST is not a host name with an optional port");

  auto s = settings(EmailProvider::mailgun);
  s.api_domain = "mg.example.com";
  auto sent = EmailService(s, std::nullopt, "key").send_email("a@example.com", "S", "<p>x</p>", std::nullopt);
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().text(),
            "SMTP error: Mailgun relay error: MAILGUN_SMTP_HOST is not a host name with an optional port");
  unsetenv("SENDGRID_SMTP_HOST");
  unsetenv("MAILGUN_SMTP_HOST");
}

}  // namespace
