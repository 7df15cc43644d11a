/*
 * Serves the webhook commands. Each command first resolves the current tenant through
 * admin_tenant, refusing any user whose stored role is not Admin, and then works on that tenant's
 * webhooks in the store. Listed and created records pass through without_secret, so their stored
 * secrets are not returned. Update and delete return the store's result converted directly. Create
 * and update check the URL rule and turn a typed secret into its stored form before writing. The
 * test command posts a sample payload straight to a given URL and stores nothing.
 */
#include "webhooks/commands.hpp"

#include <chrono>

#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "core/utc_time.hpp"
#include "crypto/stored_secret.hpp"
#include "db/app_database.hpp"
#include "webhooks/delivery.hpp"
#include "webhooks/records.hpp"
#include "webhooks/store.hpp"
#include "webhooks/url_rule.hpp"

namespace webhooks {
namespace {

using app::CommandResult;

// The current tenant's id once the signed-in user is known to be its admin.
std::expected<std::string, std::string> admin_tenant(const db::AppDatabase& db) {
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // The role is read from the user record fetched by id; a missing record is reported as its own
  // error.
  auto user = db.get_user_by_id(current->first.id);
  if (!user) return std::unexpected(user.error().text());
  if (!*user) return std::unexpected("User not found");
  if ((*user)->role != models::UserRole::Admin) return std::unexpected("Only admins can manage webhooks");
  return current->second.id;
}

// The stored form of a secret typed by the user; the tenant key plays no part in it.
std::expected<std::optional<std::string>, std::string> stored_form(const std::optional<std::string>& secret) {
  auto stored = crypto::encrypt_if_needed(secret, {});
  if (!stored) return std::unexpected(stored.error().text());
  return *stored;
}

// The record as the interface gets it: no secret, only whether one is stored.
core::Json without_secret(Webhook webhook) {
  // An empty stored string counts as no secret, matching the update command's use of an empty
  // string to clear one.
  const bool secret_set = webhook.secret.has_value() && !webhook.secret->empty();
  webhook.secret.reset();
  core::Json out = webhook.to_json();
  out["secret_set"] = secret_set;
  return out;
}

}  // namespace

CommandResult get_webhooks_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto tenant_id = admin_tenant(db);
  if (!tenant_id) return std::unexpected(tenant_id.error());
  auto list = get_webhooks(db, *tenant_id);
  if (!list) return std::unexpected(list.error().text());
  core::Json out = core::Json::array();
  // Each record is moved into without_secret, which drops the secret before serializing.
  for (auto& webhook : *list) out.push_back(without_secret(std::move(webhook)));
  return out;
}

CommandResult create_webhook_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto tenant_id = admin_tenant(db);
  if (!tenant_id) return std::unexpected(tenant_id.error());
  // The URL is checked before the secret is converted or anything is written, so a refused URL
  // leaves the store untouched.
  const auto request = args.record<CreateWebhookRequest>("request");
  if (auto allowed = check_webhook_url(request.url); !allowed) return std::unexpected(allowed.error());
  auto secret = stored_form(request.secret);
  if (!secret) return std::unexpected(secret.error());
  auto created = create_webhook(db, *tenant_id, request.name, request.url, *secret, request.events);
  if (!created) return std::unexpected(created.error().text());
  return without_secret(std::move(*created));
}

CommandResult update_webhook_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto tenant_id = admin_tenant(db);
  if (!tenant_id) return std::unexpected(tenant_id.error());
  const auto request = args.record<UpdateWebhookRequest>("request");
  if (auto allowed = check_webhook_url(request.url); !allowed) return std::unexpected(allowed.error());

  // One optional field covers three cases: absent keeps the stored secret, an empty string clears
  // it, and any other text is converted to its stored form and replaces it.
  SecretChange change = KeepSecret{};
  if (request.secret && request.secret->empty()) {
    change = ClearSecret{};
  } else if (request.secret) {
    auto secret = stored_form(request.secret);
    if (!secret) return std::unexpected(secret.error());
    change = SetSecret{**secret};
  }
  auto changed = update_webhook(db, request.id, *tenant_id, request.name, request.url, change, request.enabled,
                                request.events);
  if (!changed) return std::unexpected(changed.error().text());
  return core::Json(*changed);
}

CommandResult delete_webhook_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto tenant_id = admin_tenant(db);
  if (!tenant_id) return std::unexpected(tenant_id.error());
  auto removed = delete_webhook(db, args.text("webhookId"), *tenant_id);
  if (!removed) return std::unexpected(removed.error().text());
  return core::Json(*removed);
}

CommandResult test_webhook_command(const app::Args& args, app::CommandContext& context) {
  auto tenant_id = admin_tenant(*context.state->app_db);
  if (!tenant_id) return std::unexpected(tenant_id.error());
  // The URL is taken as given rather than from a stored webhook, and it passes through the same
  // URL rule as create and update.
  const std::string url = args.text("url");
  if (auto allowed = check_webhook_url(url); !allowed) return std::unexpected(allowed.error());

  core::HttpClientOptions options;
  // A ten-second limit keeps an unresponsive endpoint from holding the command open.
  options.timeout = std::chrono::seconds(10);
  const core::HttpClient client(options);

  core::Json payload = core::Json::object();
  payload["event"] = "test";
  payload["timestamp"] = core::now_rfc3339();
  payload["message"] = "This is a test webhook from Zizivido";

  // The secret argument is used as typed for signing, not in its stored form. A successful post is
  // answered with JSON true.
  auto sent = post_delivery(client, url, core::to_text(payload), args.opt_text("secret"));
  if (!sent) return std::unexpected(sent.error());
  return core::Json(true);
}

}  // namespace webhooks
