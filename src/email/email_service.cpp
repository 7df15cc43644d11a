/*
 * Validates a tenant's settings and sends one message. send_email checks the provider's required
 * fields and stores a deferred route to the server. It then builds the sender and recipient
 * mailboxes, and only after that resolves the route and hands the SmtpTarget and SmtpMessage to
 * send_smtp. As a result, a missing field is reported before a bad address, and a bad address
 * before a relay error.
 */
#include "email/email_service.hpp"

#include <functional>

#include "email/header_text.hpp"
#include "email/mailbox.hpp"
#include "email/relay_hosts.hpp"
#include "email/smtp_transport.hpp"
#include "email/test_message.hpp"

namespace email {
namespace {

using models::EmailProvider;
using Sent = std::expected<void, EmailError>;

// Used when the settings carry no SMTP port; relays take their port from RelayHost instead.
constexpr long kDefaultPort = 587;

// A required field, present or failing with `detail`.
template <typename T>
std::expected<T, EmailError> required(const std::optional<T>& value, const char* detail) {
  // The detail becomes a NotConfigured error, so each missing field reads "Email not configured:
  // ...".
  if (!value) return std::unexpected(EmailError::not_configured(detail));
  return *value;
}

// How the route reaches its server, made once the message is.
struct Route {
  std::function<std::expected<SmtpTarget, EmailError>()> target;
};

// Relay connections always ask for TLS. A relay setting that does not parse becomes an SmtpError
// naming the provider, e.g. "SMTP error: Mailgun relay error: MAILGUN_SMTP_HOST is not a host name
// with an optional port".
std::expected<SmtpTarget, EmailError> relay_target(std::expected<RelayHost, std::string> relay, const char* name,
                                                  std::string username, std::string password) {
  if (!relay) return std::unexpected(EmailError::smtp(std::string(name) + " relay error: " + relay.error()));
  return SmtpTarget{relay->host, relay->port, true, std::move(username), std::move(password)};
}

}  // namespace

EmailService::EmailService(models::EmailSettings settings, std::optional<std::string> smtp_password,
                           std::optional<std::string> api_key)
    : settings_(std::move(settings)), smtp_password_(std::move(smtp_password)), api_key_(std::move(api_key)) {}

bool EmailService::is_configured() const {
  const auto& s = settings_;
  if (!s.enabled || !s.from_email) return false;
  switch (s.provider) {
    case EmailProvider::none: return false;
    // Mailgun needs the domain as well as the key, because its SMTP user name is built from the
    // domain.
    case EmailProvider::mailgun: return api_key_ && s.api_domain;
    case EmailProvider::sendgrid: return api_key_.has_value();
    case EmailProvider::google_smtp:
    case EmailProvider::custom_smtp: return s.smtp_host && s.smtp_username && smtp_password_;
  }
  return false;
}

Sent EmailService::send_email(std::string_view recipient, std::string_view subject, std::string_view html_body,
                              const std::optional<std::string>& text_body) const {
  const auto& s = settings_;
  if (!s.enabled) return std::unexpected(EmailError::not_configured("Email sending is disabled"));

  Route route;
  switch (s.provider) {
    case EmailProvider::none: return std::unexpected(EmailError::not_configured("No email provider configured"));
    case EmailProvider::google_smtp:
    case EmailProvider::custom_smtp: {
      auto host = required(s.smtp_host, "SMTP host not configured");
      if (!host) return std::unexpected(host.error());
      auto username = required(s.smtp_username, "SMTP username not configured");
      if (!username) return std::unexpected(username.error());
      auto password = required(smtp_password_, "SMTP password not configured");
      if (!password) return std::unexpected(password.error());
      // Only the SMTP providers use smtp_port and smtp_use_tls; e.g. a null port with TLS off
      // gives the host on 587 without TLS.
      const long port = s.smtp_port ? *s.smtp_port : kDefaultPort;
      // The by-value capture keeps host, username and password alive after this case ends, since
      // the lambda runs later through route.target().
      route.target = [=, use_tls = s.smtp_use_tls]() -> std::expected<SmtpTarget, EmailError> {
        return SmtpTarget{*host, port, use_tls, *username, *password};
      };
      break;
    }
    case EmailProvider::mailgun: {
      auto key = required(api_key_, "Mailgun API key not configured");
      if (!key) return std::unexpected(key.error());
      auto domain = required(s.api_domain, "Mailgun domain not configured");
      if (!domain) return std::unexpected(domain.error());
      route.target = [=] { return relay_target(mailgun_relay(), "Mailgun", "postmaster@" + *domain, *key); };
      break;
    }
    case EmailProvider::sendgrid: {
      auto key = required(api_key_, "SendGrid API key not configured");
      if (!key) return std::unexpected(key.error());
      // The SendGrid SMTP user is the literal "apikey", with the key as the password.
      route.target = [=] { return relay_target(sendgrid_relay(), "SendGrid", "apikey", *key); };
      break;
    }
  }
  auto from_email = required(s.from_email, "From email not configured");
  if (!from_email) return std::unexpected(from_email.error());

  // The name goes in unquoted, as typed; a name that breaks the mailbox is refused.
  const std::string sender = without_line_breaks(s.from_name.value_or("Zizivido")) + " <" + *from_email + ">";
  // Because the name is unquoted, "Doe, Jane" is refused as "Invalid from address: Invalid input
  // found". A name "Ivy\r\nBcc: x" loses its line break to become "IvyBcc: x", which is refused
  // for the colon.
  auto from = parse_mailbox(sender);
  if (!from) return std::unexpected(EmailError::invalid_address("Invalid from address: " + from.error()));
  auto to = parse_mailbox(recipient);
  if (!to) return std::unexpected(EmailError::invalid_address("Invalid to address: " + to.error()));
  SmtpMessage message{*from, *to, std::string(subject), std::string(html_body), text_body};

  auto target = route.target();
  if (!target) return std::unexpected(target.error());
  return send_smtp(*target, message);
}

Sent EmailService::send_test_email(std::string_view recipient) const {
  // Passing the plain text body makes the test message multipart/alternative.
  return send_email(recipient, kTestSubject, kTestHtmlBody, std::string(kTestTextBody));
}

}  // namespace email
