/*
 * Holds the shared steps around a CSV export's lines. It re-checks that the exporting user is
 * still the signed-in one and names cloud files by the current UTC second. Once the file exists,
 * it delivers the lead-exported webhook and records usage; wants_exported_items decides beforehand
 * whether items are collected for it.
 */
#include "export/export_bookkeeping.hpp"

#include <date/date.h>

#include <chrono>

#include "auth/current_user.hpp"
#include "db/app_database.hpp"
#include "webhooks/records.hpp"
#include "webhooks/store.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace exports {

std::expected<models::User, std::string> still_signed_in(const db::AppDatabase& db, std::string_view user_id) {
  auto user = auth::signed_in_user(db);
  // A sign-out and a switch to another account give the same error, so either stops the export
  // before anything is kept.
  if (!user || user->id != user_id) return std::unexpected(std::string("Not authenticated"));
  return std::move(*user);
}

std::string cloud_file_name(std::string_view prefix) {
  // With a time of 14:05:09.7 the name ends "T14-05-09.csv": the floor drops the fraction and the
  // format writes hyphens for colons.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return std::string(prefix) + date::format("%Y-%m-%dT%H-%M-%S", now) + ".csv";
}

bool wants_exported_items(const app::AppState& state, std::string_view tenant_id) {
  auto all = webhooks::get_webhooks(*state.app_db, tenant_id);
  // A failed webhook read counts as wanting the items, so the later delivery attempt can report
  // the failure.
  return !all || !webhooks::select_webhooks(*all, webhooks::WebhookEvent::LeadExported).empty();
}

void send_lead_exported(const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
                        std::optional<std::vector<webhooks::ExportedLead>> items, std::string file_path) {
  if (!items) return;
  webhooks::LeadExportedData data{.count = items->size(), .file_path = std::move(file_path), .user_id = user_id};
  data.leads = std::move(*items);
  state.webhook_dispatcher->trigger(*state.app_db, *state.keystore, tenant_id, webhooks::WebhookEvent::LeadExported,
                                    data);
}

void report_export(const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
                   std::optional<std::vector<webhooks::ExportedLead>> items, std::string file_path,
                   std::string_view usage_event) {
  // The webhook goes first; the usage record's result is discarded below, so neither outcome
  // changes the export's answer.
  send_lead_exported(state, tenant_id, user_id, std::move(items), std::move(file_path));
  (void)state.app_db->record_usage_event(tenant_id, user_id, usage_event, 1);
}

}  // namespace exports
