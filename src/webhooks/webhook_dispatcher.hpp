// Sends one event to every enabled webhook of a tenant that subscribes to it, signed with
// each webhook's secret, and records each outcome on the webhook. One dispatcher with one
// client serves the whole process; any number of threads may trigger at once.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/http_client.hpp"
#include "core/json.hpp"
#include "webhooks/event_data.hpp"
#include "webhooks/records.hpp"

namespace db { class AppDatabase; }
namespace keystore { class SimpleKeystore; }

namespace webhooks {

class WebhookDispatcher {
 public:
  // Every request of this client may take 10 s in all.
  WebhookDispatcher();
  explicit WebhookDispatcher(core::HttpClient client) : client_(std::move(client)) {}

  // Delivers `event` with `data` to the tenant's selected webhooks one after another,
  // all with one timestamp, recording each outcome. Never fails: problems are printed.
  // The body is built only when some webhook is selected (an export's can be large).
  template <class Data>
  void trigger(const db::AppDatabase& db, keystore::SimpleKeystore& keys, std::string_view tenant_id,
               WebhookEvent event, const Data& data) const {
    trigger_json(db, keys, tenant_id, event, [&data] { return data.to_json(); });
  }

  // One delivery of `payload`, signed under `secret` when present and not empty.
  std::expected<void, std::string> send_webhook(const std::string& url, const core::Json& payload,
                                                const std::optional<std::string>& secret) const;

  static std::string sign_payload(std::string_view body, std::string_view secret);

 private:
  void trigger_json(const db::AppDatabase& db, keystore::SimpleKeystore& keys, std::string_view tenant_id,
                    WebhookEvent event, const std::function<core::Json()>& make_data) const;

  core::HttpClient client_;
};

// The body of a delivery: event, timestamp, tenant_id and data, in that order.
core::Json webhook_payload(WebhookEvent event, std::string_view timestamp, std::string_view tenant_id,
                           const core::Json& data);

}  // namespace webhooks
