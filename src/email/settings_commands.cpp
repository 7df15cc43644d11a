#include "email/commands.hpp"

#include "command/app_state.hpp"
#include "core/console.hpp"
#include "email/settings_store.hpp"
#include "email/smtp_transport.hpp"
#include "email/tenant_secrets.hpp"

namespace email {
namespace {

using app::CommandResult;

// Whether a usable secret is stored; one that does not open is reported and counts as none.
bool usable(const std::optional<std::string>& stored, const crypto::Key& key, std::string_view field) {
  auto secret = open_secret(stored, key);
  if (!secret) {
    core::print_error_line("[email_settings] Could not decrypt " + std::string(field) + ": " + secret.error().text() +
                           ". Returning None.");
    return false;
  }
  return secret->has_value();
}

// A host or port that sending would refuse is refused when saved, with the same text. No
// host or an empty one is left to the test's own "SMTP host is required".
std::optional<EmailError> server_refusal(const models::EmailSettings& s) {
  if (s.smtp_host && !s.smtp_host->empty())
    if (auto refusal = smtp_host_refusal(*s.smtp_host)) return refusal;
  if (s.smtp_port) return smtp_port_refusal(*s.smtp_port);
  return std::nullopt;
}

}  // namespace

CommandResult get_email_settings_command(const app::Args&, app::CommandContext& context) {
  const auto& state = *context.state;
  // The key comes before the read here; either failure ends the command alike.
  auto admin = admin_tenant_with_key(state, kOnlyAdminsManageEmail);
  if (!admin) return std::unexpected(admin.error());
  auto settings = get_email_settings(*state.app_db, admin->tenant_id);
  if (!settings) return std::unexpected(settings.error().text());

  const bool password_set = usable(settings->smtp_password, admin->key, "smtp_password");
  const bool api_key_set = usable(settings->api_key, admin->key, "api_key");
  settings->smtp_password.reset();
  settings->api_key.reset();
  core::Json out = settings->to_json();
  out["smtp_password_set"] = password_set;
  out["api_key_set"] = api_key_set;
  return out;
}

CommandResult save_email_settings_command(const app::Args& args, app::CommandContext& context) {
  const auto& state = *context.state;
  auto admin = admin_tenant_with_key(state, kOnlyAdminsManageEmail);
  if (!admin) return std::unexpected(admin.error());

  const auto settings = args.record<models::EmailSettings>("settings");
  if (auto refusal = server_refusal(settings)) return std::unexpected(refusal->text());
  auto password = seal_secret(settings.smtp_password);
  if (!password) return std::unexpected(password.error().text());
  auto api_key = seal_secret(settings.api_key);
  if (!api_key) return std::unexpected(api_key.error().text());
  auto saved = save_email_settings(*state.app_db, admin->tenant_id, settings, *password, *api_key);
  if (!saved) return std::unexpected(saved.error().text());
  return core::Json(nullptr);
}

}  // namespace email
