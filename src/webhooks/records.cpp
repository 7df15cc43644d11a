#include "webhooks/records.hpp"

#include <algorithm>

namespace webhooks {

namespace reader = core::reader;

std::string_view event_text(WebhookEvent event) {
  switch (event) {
    case WebhookEvent::LeadClaimed: return "lead_claimed";
    case WebhookEvent::LeadExported: return "lead_exported";
    case WebhookEvent::SavedSearchCreated: return "saved_search_created";
    case WebhookEvent::SavedSearchDeleted: return "saved_search_deleted";
  }
  return "";
}

core::Json Webhook::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["name"] = name;
  j["url"] = url;
  j["secret"] = core::nullable(secret);
  j["enabled"] = enabled;
  j["events"] = events;
  j["created_at"] = created_at;
  j["updated_at"] = updated_at;
  j["last_triggered_at"] = core::nullable(last_triggered_at);
  j["last_status"] = core::nullable(last_status);
  return j;
}

reader::Result<CreateWebhookRequest> CreateWebhookRequest::read(const core::Json& value) {
  CreateWebhookRequest r;
  reader::RecordReader rr(value, "CreateWebhookRequest", 4);
  rr.required("name", r.name, reader::text);
  rr.required("url", r.url, reader::text);
  rr.optional("secret", r.secret, reader::text);
  rr.required("events", r.events, reader::text_list);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

reader::Result<UpdateWebhookRequest> UpdateWebhookRequest::read(const core::Json& value) {
  UpdateWebhookRequest r;
  reader::RecordReader rr(value, "UpdateWebhookRequest", 6);
  rr.required("id", r.id, reader::text);
  rr.required("name", r.name, reader::text);
  rr.required("url", r.url, reader::text);
  rr.optional("secret", r.secret, reader::text);
  rr.required("enabled", r.enabled, reader::boolean);
  rr.required("events", r.events, reader::text_list);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

std::vector<Webhook> select_webhooks(const std::vector<Webhook>& webhooks, WebhookEvent event) {
  const std::string_view text = event_text(event);
  std::vector<Webhook> out;
  for (const auto& w : webhooks)
    if (w.enabled && std::ranges::find(w.events, text) != w.events.end()) out.push_back(w);
  return out;
}

}  // namespace webhooks
