// Sends e-mail for one tenant with its outgoing settings: SendGrid and Mailgun through their
// SMTP relays with the API key, Google and other servers through the configured host. Built
// for one command or one invitation with the secrets already in clear; keeps no state
// between calls, so const calls may run on any number of threads.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "email/email_error.hpp"
#include "models/email_settings.hpp"

namespace email {

class EmailService {
 public:
  // The secret fields inside `settings` are never used; the two given here are.
  EmailService(models::EmailSettings settings, std::optional<std::string> smtp_password,
               std::optional<std::string> api_key);

  // Enabled, and the provider's required fields present (an empty text counts as present).
  bool is_configured() const;

  // One message to one mailbox ("address" or "Name <address>"): multipart/alternative with
  // the plain text first when `text_body` is given, else the HTML alone.
  std::expected<void, EmailError> send_email(std::string_view recipient, std::string_view subject,
                                             std::string_view html_body,
                                             const std::optional<std::string>& text_body) const;

  // The fixed test message to `recipient`.
  std::expected<void, EmailError> send_test_email(std::string_view recipient) const;

 private:
  models::EmailSettings settings_;
  std::optional<std::string> smtp_password_;
  std::optional<std::string> api_key_;
};

}  // namespace email
