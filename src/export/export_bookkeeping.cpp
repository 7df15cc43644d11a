#include "export/export_bookkeeping.hpp"

#include "auth/current_user.hpp"
#include "db/app_database.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace exports {

std::expected<models::User, std::string> still_signed_in(const db::AppDatabase& db, std::string_view user_id) {
  auto user = auth::signed_in_user(db);
  if (!user || user->id != user_id) return std::unexpected(std::string("Not authenticated"));
  return std::move(*user);
}

void report_export(const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
                   std::vector<webhooks::ExportedLead> items, std::string file_path, std::string_view usage_event) {
  webhooks::LeadExportedData data{.count = items.size(), .file_path = std::move(file_path), .user_id = user_id};
  data.leads = std::move(items);
  state.webhook_dispatcher->trigger(*state.app_db, *state.keystore, tenant_id, webhooks::WebhookEvent::LeadExported,
                                    data);
  (void)state.app_db->record_usage_event(tenant_id, user_id, usage_event, 1);
}

}  // namespace exports
