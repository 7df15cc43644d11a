#include "command/app_state.hpp"
#include "email/commands.hpp"
#include "email/email_service.hpp"
#include "email/settings_store.hpp"
#include "email/tenant_secrets.hpp"

namespace email {
namespace {

using app::CommandResult;
using models::EmailProvider;
using models::EmailSettings;
using Secret = std::optional<std::string>;

// The stored secrets go only to the server they were stored for: the same provider, host,
// port and user name (for Mailgun the user name comes from the sending domain).
bool same_server(const EmailSettings& a, const EmailSettings& b) {
  return a.provider == b.provider && a.smtp_host == b.smtp_host && a.smtp_port == b.smtp_port &&
         a.smtp_username == b.smtp_username && a.api_domain == b.api_domain;
}

bool filled(const Secret& value) { return value && !value->empty(); }

// The secrets to test with: what the request carries, taken as clear text, else the stored
// ones when the request names their server.
struct Secrets {
  Secret password, api_key;
};
std::expected<Secrets, std::string> secrets_for(const app::AppState& state, const std::string& tenant_id,
                                                const EmailSettings& given, const crypto::Key& key) {
  Secrets out{filled(given.smtp_password) ? given.smtp_password : Secret{},
              filled(given.api_key) ? given.api_key : Secret{}};
  if (out.password && out.api_key) return out;
  auto stored = get_email_settings(*state.app_db, tenant_id);
  if (!stored) return std::unexpected(stored.error().text());
  if (!same_server(given, *stored)) return out;
  const std::pair<Secret*, const Secret*> fallbacks[] = {{&out.password, &stored->smtp_password},
                                                         {&out.api_key, &stored->api_key}};
  for (auto [target, from] : fallbacks) {
    if (*target) continue;
    auto opened = open_secret(*from, key);
    if (!opened) return std::unexpected(opened.error().text());
    *target = *opened;
  }
  return out;
}

// The form's checks, in order; none when the settings may be tried.
std::optional<std::string> invalid(const EmailSettings& s, const Secrets& secrets) {
  auto blank = [](const Secret& v) { return !v || v->empty(); };
  switch (s.provider) {
    case EmailProvider::none: return "No email provider configured";
    case EmailProvider::mailgun:
      if (blank(secrets.api_key)) return "API key is required";
      if (blank(s.api_domain)) return "Domain is required for Mailgun";
      break;
    case EmailProvider::sendgrid:
      if (blank(secrets.api_key)) return "API key is required";
      break;
    case EmailProvider::google_smtp:
    case EmailProvider::custom_smtp:
      if (blank(s.smtp_host)) return "SMTP host is required";
      if (blank(s.smtp_username)) return "SMTP username is required";
      if (blank(secrets.password)) return "SMTP password/app password is required";
      break;
  }
  if (blank(s.from_email)) return "From email is required";
  return std::nullopt;
}

}  // namespace

CommandResult test_email_connection_command(const app::Args& args, app::CommandContext& context) {
  const auto& state = *context.state;
  auto admin = admin_tenant_with_key(state, kOnlyAdminsManageEmail);
  if (!admin) return std::unexpected(admin.error());

  const auto settings = args.record<EmailSettings>("settings");
  auto secrets = secrets_for(state, admin->tenant_id, settings, admin->key);
  if (!secrets) return std::unexpected(secrets.error());
  if (auto refusal = invalid(settings, *secrets)) return std::unexpected(*refusal);

  const std::string recipient = args.opt_text("testRecipient").value_or(*settings.from_email);
  const EmailService service(settings, secrets->password, secrets->api_key);
  auto sent = service.send_test_email(recipient);
  if (!sent) return std::unexpected(sent.error().text());
  return core::Json(true);
}

}  // namespace email
