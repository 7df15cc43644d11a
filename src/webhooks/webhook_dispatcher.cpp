/*
 * Builds and sends deliveries for one tenant event. trigger_json loads the tenant's webhooks,
 * fetches the tenant key, selects the webhooks for the event and builds the data once. Then, for
 * each selected webhook in list order, it checks the address, decrypts the secret and posts
 * through the shared client. Each attempt that gets past the address check writes "success" or
 * "failed" to the webhook's row; printing is the only error channel.
 */
#include "webhooks/webhook_dispatcher.hpp"

#include <fmt/format.h>

#include <chrono>

#include "core/console.hpp"
#include "core/utc_time.hpp"
#include "crypto/stored_secret.hpp"
#include "keystore/simple_keystore.hpp"
#include "webhooks/delivery.hpp"
#include "webhooks/store.hpp"
#include "webhooks/url_rule.hpp"

namespace webhooks {
namespace {

core::HttpClient delivery_client() {
  core::HttpClientOptions options;
  options.timeout = std::chrono::seconds(10);
  return core::HttpClient(options);
}

}  // namespace

WebhookDispatcher::WebhookDispatcher() : client_(delivery_client()) {}

core::Json webhook_payload(WebhookEvent event, std::string_view timestamp, std::string_view tenant_id,
                           const core::Json& data) {
  core::Json j = core::Json::object();
  j["event"] = event_text(event);
  j["timestamp"] = timestamp;
  j["tenant_id"] = tenant_id;
  j["data"] = data;
  return j;
}

std::string WebhookDispatcher::sign_payload(std::string_view body, std::string_view secret) {
  return webhooks::sign_payload(body, secret);
}

std::expected<void, std::string> WebhookDispatcher::send_webhook(const std::string& url, const core::Json& payload,
                                                                 const std::optional<std::string>& secret) const {
  return post_delivery(client_, url, core::to_text(payload), secret);
}

void WebhookDispatcher::trigger_json(const db::AppDatabase& db, keystore::SimpleKeystore& keys,
                                     std::string_view tenant_id, WebhookEvent event,
                                     const std::function<core::Json()>& make_data) const {
  auto all = get_webhooks(db, tenant_id);
  if (!all) {
    core::print_error_line(fmt::format("Failed to get webhooks: {}", all.error().text()));
    return;
  }
  // Fetched before selection, so a key failure stops the trigger even when no webhook would be
  // selected.
  auto tenant_key = keys.get_or_create_tenant_key(tenant_id);
  if (!tenant_key) {
    core::print_error_line(fmt::format("Failed to get encryption key: {}", tenant_key.error().text()));
    return;
  }
  const std::string_view event_name = event_text(event);
  // Taken once, so every delivery of this trigger carries the same timestamp.
  const std::string timestamp = core::now_rfc3339();

  const auto selected = select_webhooks(*all, event);
  if (selected.empty()) {
    core::print_line(fmt::format("No webhooks configured for event: {}", event_name));
    return;
  }
  core::print_line(fmt::format("Triggering {} webhook(s) for event: {}", selected.size(), event_name));
  // make_data runs once, after selection, and its result is shared by all deliveries.
  const core::Json data = make_data();

  for (const auto& webhook : selected) {
    // A row stored before addresses were checked is kept, but nothing goes to it.
    if (auto allowed = check_webhook_url(webhook.url); !allowed) {
      core::print_error_line(
          fmt::format("[webhook dispatch] Webhook {} ({}) not delivered: {}", webhook.id, webhook.name, allowed.error()));
      // Skipped before the status update, so a refused address leaves the webhook's
      // last_triggered_at and last_status unchanged.
      continue;
    }
    // Rebuilt for each webhook, although its contents are the same for all of them.
    const core::Json payload = webhook_payload(event, timestamp, tenant_id, data);
    std::expected<void, std::string> outcome;
    auto secret = crypto::decrypt_if_needed(webhook.secret, *tenant_key);
    if (secret) {
      outcome = send_webhook(webhook.url, payload, *secret);
    } else {
      // A receiver that checks signatures must never get an unsigned body: skip this one.
      core::print_error_line(fmt::format(
          "[webhook dispatch] Could not decrypt secret for webhook {} ({}): {}. Delivery skipped; "
          "the payload is never sent unsigned.",
          webhook.id, webhook.name, secret.error().text()));
      outcome = std::unexpected(fmt::format("Could not decrypt secret: {}", secret.error().text()));
    }

    // Written for decryption failures too, so such a webhook shows "failed"; a failure to write is
    // printed and does not stop the loop.
    if (auto recorded = update_webhook_status(db, webhook.id, outcome ? "success" : "failed"); !recorded)
      core::print_error_line(fmt::format("Failed to update webhook status: {}", recorded.error().text()));
    if (outcome)
      core::print_line(fmt::format("Webhook {} triggered successfully", webhook.name));
    else
      core::print_error_line(fmt::format("Webhook {} failed: {}", webhook.name, outcome.error()));
  }
}

}  // namespace webhooks
