/*
 * Converts email settings and their provider to and from JSON. A provider is an index into one
 * name table. to_string and to_json print from that table, and read matches strictly against it.
 * from_str is looser: it ignores ASCII case, accepts spellings without underscores, and turns
 * anything unrecognised into none. The settings' thirteen fields are listed once in a single table
 * that both writing and reading go through.
 */
#include "models/email_settings.hpp"

#include <array>

#include "core/json_fields.hpp"

namespace models {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// In the order of the enumeration.
const std::vector<std::string_view>& provider_names() {
  // to_string indexes this list with value_, and read casts a matched position straight back to a
  // Value, so a name's position here is its enumeration value.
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
  // Each SMTP provider has two spellings: "GoogleSMTP" lowers to "googlesmtp" and gives
  // google_smtp. "none" needs no entry, because the fallback below already returns it.
  static constexpr std::array<Alias, 6> aliases = {{
      {"mailgun", mailgun},
      {"sendgrid", sendgrid},
      {"google_smtp", google_smtp},
      {"googlesmtp", google_smtp},
      {"custom_smtp", custom_smtp},
      {"customsmtp", custom_smtp},
  }};
  // Lowered once before the scan, so "MailGun" matches "mailgun".
  const std::string lower = ascii_lower(text);
  for (const auto& alias : aliases)
    if (alias.text == lower) return alias.value;
  return none;
}

core::Json EmailProvider::to_json() const { return core::Json(to_string()); }

reader::Result<EmailProvider> EmailProvider::read(const core::Json& value) {
  // Only the names table applies here: the aliases and the fallback of from_str do not.
  auto index = reader::unit_variant(value, provider_names());
  if (!index) return std::unexpected(index.error());
  return EmailProvider(static_cast<Value>(*index));
}

namespace {

// provider, enabled and smtp_use_tls are required when reading; the other ten fields are optional.
constexpr auto kSettingsFields = std::tuple{
    json_fields::required("provider", &EmailSettings::provider, EmailProvider::read),
    json_fields::required("enabled", &EmailSettings::enabled, reader::boolean),
    json_fields::optional("smtp_host", &EmailSettings::smtp_host, reader::text),
    json_fields::optional("smtp_port", &EmailSettings::smtp_port, reader::i32),
    json_fields::optional("smtp_username", &EmailSettings::smtp_username, reader::text),
    json_fields::optional("smtp_password", &EmailSettings::smtp_password, reader::text),
    json_fields::required("smtp_use_tls", &EmailSettings::smtp_use_tls, reader::boolean),
    json_fields::optional("api_key", &EmailSettings::api_key, reader::text),
    json_fields::optional("api_domain", &EmailSettings::api_domain, reader::text),
    json_fields::optional("from_email", &EmailSettings::from_email, reader::text),
    json_fields::optional("from_name", &EmailSettings::from_name, reader::text),
    json_fields::optional("reply_to", &EmailSettings::reply_to, reader::text),
    json_fields::optional("updated_at", &EmailSettings::updated_at, reader::text),
};

}  // namespace

core::Json EmailSettings::to_json() const { return json_fields::write(*this, kSettingsFields); }

reader::Result<EmailSettings> EmailSettings::read(const core::Json& value) {
  return json_fields::read<EmailSettings>(value, "EmailSettings", kSettingsFields);
}

}  // namespace models
