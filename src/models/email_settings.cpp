#include "models/email_settings.hpp"

#include <array>

namespace models {

namespace reader = core::reader;
using core::nullable;

namespace {

// In the order of the enumeration.
const std::vector<std::string_view>& provider_names() {
  static const std::vector<std::string_view> names = {"none", "mailgun", "sendgrid", "google_smtp",
                                                      "custom_smtp"};
  return names;
}

// ASCII lower-casing matches full Unicode lower-casing here: the only non-ASCII letter
// that lower-cases to an ASCII one is the Kelvin sign, and no accepted name holds a k.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::string_view EmailProvider::to_string() const { return provider_names()[value_]; }

EmailProvider EmailProvider::from_str(std::string_view text) {
  struct Alias {
    std::string_view text;
    Value value;
  };
  static constexpr std::array<Alias, 6> aliases = {{
      {"mailgun", mailgun},
      {"sendgrid", sendgrid},
      {"google_smtp", google_smtp},
      {"googlesmtp", google_smtp},
      {"custom_smtp", custom_smtp},
      {"customsmtp", custom_smtp},
  }};
  const std::string lower = ascii_lower(text);
  for (const auto& alias : aliases)
    if (alias.text == lower) return alias.value;
  return none;
}

core::Json EmailProvider::to_json() const { return core::Json(to_string()); }

reader::Result<EmailProvider> EmailProvider::read(const core::Json& value) {
  auto index = reader::unit_variant(value, provider_names());
  if (!index) return std::unexpected(index.error());
  return EmailProvider(static_cast<Value>(*index));
}

core::Json EmailSettings::to_json() const {
  core::Json j = core::Json::object();
  j["provider"] = provider.to_json();
  j["enabled"] = enabled;
  j["smtp_host"] = nullable(smtp_host);
  j["smtp_port"] = nullable(smtp_port);
  j["smtp_username"] = nullable(smtp_username);
  j["smtp_password"] = nullable(smtp_password);
  j["smtp_use_tls"] = smtp_use_tls;
  j["api_key"] = nullable(api_key);
  j["api_domain"] = nullable(api_domain);
  j["from_email"] = nullable(from_email);
  j["from_name"] = nullable(from_name);
  j["reply_to"] = nullable(reply_to);
  j["updated_at"] = nullable(updated_at);
  return j;
}

reader::Result<EmailSettings> EmailSettings::read(const core::Json& value) {
  EmailSettings s;
  reader::RecordReader r(value, "EmailSettings", 13);
  r.required("provider", s.provider, EmailProvider::read);
  r.required("enabled", s.enabled, reader::boolean);
  r.optional("smtp_host", s.smtp_host, reader::text);
  r.optional("smtp_port", s.smtp_port, reader::i32);
  r.optional("smtp_username", s.smtp_username, reader::text);
  r.optional("smtp_password", s.smtp_password, reader::text);
  r.required("smtp_use_tls", s.smtp_use_tls, reader::boolean);
  r.optional("api_key", s.api_key, reader::text);
  r.optional("api_domain", s.api_domain, reader::text);
  r.optional("from_email", s.from_email, reader::text);
  r.optional("from_name", s.from_name, reader::text);
  r.optional("reply_to", s.reply_to, reader::text);
  r.optional("updated_at", s.updated_at, reader::text);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return s;
}

}  // namespace models
