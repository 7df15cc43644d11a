/*
 * Tests the mail provider enum and the EmailSettings record. EmailProvider has two readers of
 * different strictness. from_str ignores case and underscores and falls back to none for anything
 * it cannot match. read takes only exact names or a one-key object, and it fails with the reader's
 * wording. EmailSettings writes thirteen keys in a fixed order and reads back from either a keyed
 * object or an array of values by position, and the tests pin the exact error texts of both.
 */
#include "models/email_settings.hpp"

#include <gtest/gtest.h>

#include "support/json_records.hpp"

using core::Json;
using models::EmailProvider;
using models::EmailSettings;
using testing_support::error_of;
using testing_support::json;

namespace {

// Expected for "gmail" whether it arrives as a plain string or as a one-key object. It lists the
// five accepted names in declaration order.
const char* const kUnknownGmail =
    "unknown variant `gmail`, expected one of `none`, `mailgun`, `sendgrid`, `google_smtp`, `custom_smtp`";

// Every optional field is set. The password holds a quote and a backslash, so writing must escape
// them as "p\"w\\d" and reading must undo the escapes for the round trip to compare equal.
EmailSettings full_settings() {
  return {.provider = EmailProvider::custom_smtp, .enabled = true, .smtp_host = "smtp.example.test",
          .smtp_port = 587, .smtp_username = "mailer", .smtp_password = "p\"w\\d", .smtp_use_tls = true,
          .api_key = "key-1", .api_domain = "mg.example.test", .from_email = "firm@example.test",
          .from_name = "The Firm", .reply_to = "reply@example.test", .updated_at = "2025-06-01T12:00:00+00:00"};
}

// The least the interface sends, with one key set or taken out.
Json minimal_with(const std::string& key, const Json& value) {
  // provider, enabled and smtp_use_tls are the only keys whose absence the reader refuses (see
  // RefusesWithTheReadersText). All other keys may be left out.
  Json j = {{"provider", "none"}, {"enabled", false}, {"smtp_use_tls", true}};
  j[key] = value;
  return j;
}
// Used both to drop a required key and to show an optional key that is simply absent.
Json minimal_without(const std::string& key) {
  Json j = minimal_with(key, nullptr);
  j.erase(key);
  return j;
}

TEST(EmailProviderText, NamesAndTheForgivingTextForm) {
  const std::pair<EmailProvider, const char*> names[] = {
      {EmailProvider::none, "none"},
      {EmailProvider::mailgun, "mailgun"},
      {EmailProvider::sendgrid, "sendgrid"},
      {EmailProvider::google_smtp, "google_smtp"},
      {EmailProvider::custom_smtp, "custom_smtp"},
  };
  for (const auto& [provider, name] : names) {
    EXPECT_EQ(provider.to_string(), name);
    EXPECT_EQ(EmailProvider::from_str(name), provider);
    EXPECT_EQ(core::to_text(provider.to_json()), std::string("\"") + name + "\"");
  }
  // from_str ignores case and underscores, so "GoogleSmtp", "googlesmtp" and "GOOGLE_SMTP" all
  // give google_smtp. It does not trim spaces or accept hyphens: " sendgrid" and "google-smtp"
  // fall back to none, as do unknown and empty texts.
  const std::pair<const char*, EmailProvider> texts[] = {
      {"GOOGLE_SMTP", EmailProvider::google_smtp}, {"GoogleSmtp", EmailProvider::google_smtp},
      {"googlesmtp", EmailProvider::google_smtp},  {"Custom_SMTP", EmailProvider::custom_smtp},
      {"CUSTOMSMTP", EmailProvider::custom_smtp},  {"MailGun", EmailProvider::mailgun},
      {"SENDGRID", EmailProvider::sendgrid},       {" sendgrid", EmailProvider::none},
      {"mailgun ", EmailProvider::none},           {"gmail", EmailProvider::none},
      {"", EmailProvider::none},                   {"google-smtp", EmailProvider::none},
      {"NONE", EmailProvider::none},
  };
  for (const auto& [text, provider] : texts) EXPECT_EQ(EmailProvider::from_str(text), provider) << text;
}

TEST(EmailProviderReader, TakesExactNamesOrSingleKeyObjects) {
  const std::pair<const char*, EmailProvider> ok[] = {
      {R"("sendgrid")", EmailProvider::sendgrid},
      {R"("none")", EmailProvider::none},
      {R"({"sendgrid":null})", EmailProvider::sendgrid},
      {R"({"google_smtp":null})", EmailProvider::google_smtp},
  };
  for (const auto& [text, provider] : ok) EXPECT_EQ(EmailProvider::read(json(text)).value(), provider) << text;
  // read is stricter than from_str: "googlesmtp" and "Google_smtp" are refused here. In the object
  // form the single key's value must be null ("expected unit"). An object with zero keys or two
  // keys is refused, and any other JSON type is refused.
  const std::pair<const char*, std::string> refused[] = {
      {R"("gmail")", kUnknownGmail},
      {R"({"gmail":null})", kUnknownGmail},
      {R"("googlesmtp")",
       "unknown variant `googlesmtp`, expected one of `none`, `mailgun`, `sendgrid`, `google_smtp`, `custom_smtp`"},
      {R"("Google_smtp")",
       "unknown variant `Google_smtp`, expected one of `none`, `mailgun`, `sendgrid`, `google_smtp`, `custom_smtp`"},
      {R"({"sendgrid":true})", "invalid type: boolean `true`, expected unit"},
      {R"({"sendgrid":{}})", "invalid type: map, expected unit"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"sendgrid":null,"mailgun":null})", "invalid value: map, expected map with a single key"},
      {R"(5)", "invalid type: integer `5`, expected string or map"},
      {R"(null)", "invalid type: null, expected string or map"},
      {R"(["sendgrid"])", "invalid type: sequence, expected string or map"},
  };
  for (const auto& [text, expected] : refused) EXPECT_EQ(error_of(EmailProvider::read(json(text))), expected) << text;
}

TEST(EmailSettingsJson, WritesAllKeysInOrderWithNulls) {
  EmailSettings plain{.provider = EmailProvider::none, .enabled = false, .smtp_use_tls = true};
  // Every unset optional is written as null rather than dropped, so all thirteen keys always
  // appear.
  EXPECT_EQ(core::to_text(plain.to_json()),
            R"({"provider":"none","enabled":false,"smtp_host":null,"smtp_port":null,"smtp_username":null,)"
            R"("smtp_password":null,"smtp_use_tls":true,"api_key":null,"api_domain":null,"from_email":null,)"
            R"("from_name":null,"reply_to":null,"updated_at":null})");
  EXPECT_EQ(core::to_text(full_settings().to_json()),
            R"({"provider":"custom_smtp","enabled":true,"smtp_host":"smtp.example.test","smtp_port":587,)"
            R"("smtp_username":"mailer","smtp_password":"p\"w\\d","smtp_use_tls":true,"api_key":"key-1",)"
            R"("api_domain":"mg.example.test","from_email":"firm@example.test","from_name":"The Firm",)"
            R"("reply_to":"reply@example.test","updated_at":"2025-06-01T12:00:00+00:00"})");
}

// The array form is built from the written object's values in the order they appear. The reader
// must therefore take positions in the same order the writer uses for keys.
TEST(EmailSettingsReader, WrittenSettingsReadBackEqualInBothForms) {
  const Json object = full_settings().to_json();
  EXPECT_EQ(EmailSettings::read(json(core::to_text(object))).value(), full_settings());
  Json array = Json::array();
  for (const auto& [key, value] : object.items()) array.push_back(value);
  EXPECT_EQ(EmailSettings::read(array).value(), full_settings());
}

TEST(EmailSettingsReader, ObjectsNeedOnlyTheThreeRequiredKeys) {
  struct Case {
    Json value;
    EmailSettings expected;
  };
  const EmailSettings minimal{.provider = EmailProvider::none, .enabled = false, .smtp_use_tls = true};
  auto with_port = [&](std::int32_t port) {
    EmailSettings s = minimal;
    s.smtp_port = port;
    return s;
  };
  // Both an absent key and a null value leave an optional field unset. Unknown keys are ignored.
  // smtp_port accepts the whole i32 range with no port range check, so 70000 reads as written. A
  // repeated key keeps its last value: enabled true, then false, reads as false.
  const Case cases[] = {
      {minimal_without("smtp_port"), minimal},
      {minimal_with("smtp_port", nullptr), minimal},
      {minimal_with("from_name", nullptr), minimal},
      {minimal_with("unknown", Json::array({1, "x"})), minimal},
      {minimal_with("smtp_port", 70000), with_port(70000)},
      {minimal_with("smtp_port", INT32_MIN), with_port(INT32_MIN)},
      {minimal_with("smtp_port", INT32_MAX), with_port(INT32_MAX)},
      {json(R"({"provider":"none","enabled":true,"smtp_use_tls":true,"enabled":false})"), minimal},
  };
  for (const auto& c : cases) EXPECT_EQ(EmailSettings::read(c.value).value(), c.expected) << c.value;
}

TEST(EmailSettingsReader, RefusesWithTheReadersText) {
  // A missing field is reported in declaration order, so {} names provider, not enabled. Types are
  // not converted: 587.0 is refused as floating point even though it is whole. A number just past
  // the i32 range (2147483648) is reported as an invalid value, not an invalid type.
  const std::pair<Json, std::string> cases[] = {
      {minimal_without("smtp_use_tls"), "missing field `smtp_use_tls`"},
      {json(R"({"smtp_use_tls":true})"), "missing field `provider`"},
      {json(R"({})"), "missing field `provider`"},
      {json(R"({"provider":"none"})"), "missing field `enabled`"},
      {minimal_with("provider", "gmail"), kUnknownGmail},
      {minimal_with("provider", "googlesmtp"),
       "unknown variant `googlesmtp`, expected one of `none`, `mailgun`, `sendgrid`, `google_smtp`, `custom_smtp`"},
      {minimal_with("provider", nullptr), "invalid type: null, expected string or map"},
      {minimal_with("enabled", nullptr), "invalid type: null, expected a boolean"},
      {minimal_with("smtp_use_tls", "true"), "invalid type: string \"true\", expected a boolean"},
      {minimal_with("smtp_port", 587.0), "invalid type: floating point `587.0`, expected i32"},
      {minimal_with("smtp_port", 587.5), "invalid type: floating point `587.5`, expected i32"},
      {minimal_with("smtp_port", "587"), "invalid type: string \"587\", expected i32"},
      {minimal_with("smtp_port", 2147483648LL), "invalid value: integer `2147483648`, expected i32"},
      {minimal_with("smtp_port", -2147483649LL), "invalid value: integer `-2147483649`, expected i32"},
      {minimal_with("smtp_host", 5), "invalid type: integer `5`, expected a string"},
      {minimal_with("api_key", false), "invalid type: boolean `false`, expected a string"},
      {json(R"("none")"), "invalid type: string \"none\", expected struct EmailSettings"},
      {json(R"(null)"), "invalid type: null, expected struct EmailSettings"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(error_of(EmailSettings::read(value)), expected) << value;
}

// The array form needs exactly thirteen elements. Fewer gives "invalid length n … with 13
// elements" and more gives "expected fewer elements in array", so optional fields cannot be left
// off by position. Index 6 is smtp_use_tls (provider 0, enabled 1, host 2, port 3, username 4,
// password 5), and a null there is refused as in the object form.
TEST(EmailSettingsReader, ArraysHoldExactlyTheThirteenFields) {
  const Json object = full_settings().to_json();
  Json full = Json::array();
  for (const auto& [key, value] : object.items()) full.push_back(value);
  Json twelve = full;
  twelve.erase(12);
  Json fourteen = full;
  fourteen.push_back(nullptr);
  Json null_required = full;
  null_required[6] = nullptr;
  const std::pair<Json, std::string> cases[] = {
      {twelve, "invalid length 12, expected struct EmailSettings with 13 elements"},
      {Json::array({"none", false}), "invalid length 2, expected struct EmailSettings with 13 elements"},
      {Json::array(), "invalid length 0, expected struct EmailSettings with 13 elements"},
      {fourteen, "invalid length 14, expected fewer elements in array"},
      {null_required, "invalid type: null, expected a boolean"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(error_of(EmailSettings::read(value)), expected) << value;
}

}  // namespace
