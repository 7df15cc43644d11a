/*
 * Maps webhook events to their stored texts, writes the Webhook record as JSON and reads the
 * create and update requests. Each uses a field table that names every key, its member and, for
 * requests, its reader. The tables are the only place the keys are listed: to_json and both read
 * functions hand them to core::json_fields. select_webhooks filters a list by the text that
 * event_text gives.
 */
#include "webhooks/records.hpp"

#include <algorithm>

#include "core/json_fields.hpp"

namespace webhooks {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

std::string_view event_text(WebhookEvent event) {
  switch (event) {
    case WebhookEvent::LeadClaimed: return "lead_claimed";
    case WebhookEvent::LeadExported: return "lead_exported";
    case WebhookEvent::SavedSearchCreated: return "saved_search_created";
    case WebhookEvent::SavedSearchDeleted: return "saved_search_deleted";
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer.
  return "";
}

namespace {

// Keys and members follow the order of Webhook's fields; secret and both last_ fields are
// optional, the rest required.
constexpr auto kWebhookFields = std::tuple{
    json_fields::required("id", &Webhook::id),
    json_fields::required("name", &Webhook::name),
    json_fields::required("url", &Webhook::url),
    json_fields::optional("secret", &Webhook::secret),
    json_fields::required("enabled", &Webhook::enabled),
    json_fields::required("events", &Webhook::events),
    json_fields::required("created_at", &Webhook::created_at),
    json_fields::required("updated_at", &Webhook::updated_at),
    json_fields::optional("last_triggered_at", &Webhook::last_triggered_at),
    json_fields::optional("last_status", &Webhook::last_status),
};

// The tuple order is the order an array form of the request must follow, so reordering these lines
// changes which arrays are accepted.
constexpr auto kCreateFields = std::tuple{
    json_fields::required("name", &CreateWebhookRequest::name, reader::text),
    json_fields::required("url", &CreateWebhookRequest::url, reader::text),
    json_fields::optional("secret", &CreateWebhookRequest::secret, reader::text),
    json_fields::required("events", &CreateWebhookRequest::events, reader::text_list),
};

// Same rule as kCreateFields: six entries in array order, with enabled read as a boolean and
// events as a list of texts.
constexpr auto kUpdateFields = std::tuple{
    json_fields::required("id", &UpdateWebhookRequest::id, reader::text),
    json_fields::required("name", &UpdateWebhookRequest::name, reader::text),
    json_fields::required("url", &UpdateWebhookRequest::url, reader::text),
    json_fields::optional("secret", &UpdateWebhookRequest::secret, reader::text),
    json_fields::required("enabled", &UpdateWebhookRequest::enabled, reader::boolean),
    json_fields::required("events", &UpdateWebhookRequest::events, reader::text_list),
};

}  // namespace

core::Json Webhook::to_json() const { return json_fields::write(*this, kWebhookFields); }

reader::Result<CreateWebhookRequest> CreateWebhookRequest::read(const core::Json& value) {
  return json_fields::read<CreateWebhookRequest>(value, "CreateWebhookRequest", kCreateFields);
}

reader::Result<UpdateWebhookRequest> UpdateWebhookRequest::read(const core::Json& value) {
  return json_fields::read<UpdateWebhookRequest>(value, "UpdateWebhookRequest", kUpdateFields);
}

std::vector<Webhook> select_webhooks(const std::vector<Webhook>& webhooks, WebhookEvent event) {
  const std::string_view text = event_text(event);
  std::vector<Webhook> out;
  for (const auto& w : webhooks)
    if (w.enabled && std::ranges::find(w.events, text) != w.events.end()) out.push_back(w);
  return out;
}

}  // namespace webhooks
