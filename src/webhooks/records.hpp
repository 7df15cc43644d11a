// A tenant's webhook registrations as the interface sees them, the requests that create
// and change them, and the events they subscribe to. Plain values; safe to copy anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace webhooks {

enum class WebhookEvent { LeadClaimed, LeadExported, SavedSearchCreated, SavedSearchDeleted };

// "lead_claimed", "lead_exported", "saved_search_created" or "saved_search_deleted": what
// is stored in a webhook's events, sent as a delivery's `event` and matched on selection.
std::string_view event_text(WebhookEvent event);

struct Webhook {
  std::string id;
  std::string name;
  std::string url;
  std::optional<std::string> secret;  // the stored (encrypted) form; null in every answer
  bool enabled = true;
  std::vector<std::string> events;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> last_triggered_at;
  std::optional<std::string> last_status;  // "success" or "failed"

  core::Json to_json() const;
};

struct CreateWebhookRequest {
  std::string name;
  std::string url;
  std::optional<std::string> secret;
  std::vector<std::string> events;

  // By key from an object, or from an array of the 4 fields in order; the reader's text.
  static core::reader::Result<CreateWebhookRequest> read(const core::Json& value);
};

struct UpdateWebhookRequest {
  std::string id;
  std::string name;
  std::string url;
  std::optional<std::string> secret;
  bool enabled = true;
  std::vector<std::string> events;

  // By key from an object, or from an array of the 6 fields in order; the reader's text.
  static core::reader::Result<UpdateWebhookRequest> read(const core::Json& value);
};

// The webhooks that receive `event`, in list order: enabled and subscribed to its exact text.
std::vector<Webhook> select_webhooks(const std::vector<Webhook>& webhooks, WebhookEvent event);

}  // namespace webhooks
