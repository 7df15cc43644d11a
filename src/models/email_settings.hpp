// A tenant's outgoing e-mail settings and the provider they name. The interface reads them
// with get_email_settings and sends them back to save or test. Plain values; read and
// write them from any thread. The two secrets are held in clear here: the e-mail store
// encrypts them at rest and decides what of them it answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace models {

// Used like an enumeration (`EmailProvider::sendgrid`, `switch (provider)`), with its text
// and JSON forms as members.
class EmailProvider {
 public:
  enum Value : std::uint8_t { none, mailgun, sendgrid, google_smtp, custom_smtp };

  constexpr EmailProvider(Value value = none) : value_(value) {}
  constexpr operator Value() const { return value_; }
  friend constexpr bool operator==(EmailProvider, EmailProvider) = default;

  // "none", "mailgun", "sendgrid", "google_smtp" or "custom_smtp".
  std::string_view to_string() const;
  // The stored text back to a provider, ignoring case and accepting "googlesmtp" and
  // "customsmtp"; what it does not know is `none`. Never fails.
  static EmailProvider from_str(std::string_view text);

  // JSON: exactly one of the five names (case matters), or {"<name>":null}.
  core::Json to_json() const;
  static core::reader::Result<EmailProvider> read(const core::Json& value);

 private:
  Value value_;
};

struct EmailSettings {
  EmailProvider provider;
  bool enabled = false;
  std::optional<std::string> smtp_host;
  std::optional<std::int32_t> smtp_port;
  std::optional<std::string> smtp_username;
  std::optional<std::string> smtp_password;  // a secret
  bool smtp_use_tls = false;                 // STARTTLS required
  std::optional<std::string> api_key;        // a secret; mailgun and sendgrid
  std::optional<std::string> api_domain;     // the mailgun sending domain
  std::optional<std::string> from_email;
  std::optional<std::string> from_name;
  std::optional<std::string> reply_to;
  std::optional<std::string> updated_at;  // RFC 3339 time of the last save

  // All 13 keys in field order; absent values as null.
  core::Json to_json() const;

  // From an object by key (`provider`, `enabled` and `smtp_use_tls` required, the rest
  // optional) or an array of exactly the 13 fields. The error is the reader's text.
  static core::reader::Result<EmailSettings> read(const core::Json& value);

  bool operator==(const EmailSettings&) const = default;
};

}  // namespace models
