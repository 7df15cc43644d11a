// The steps every CSV export shares around its lines: the check that the exporting user is
// still signed in before anything is kept, and, after the file, the "lead_exported"
// webhooks and the usage event. Safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/app_state.hpp"
#include "models/user.hpp"
#include "webhooks/event_data.hpp"

namespace exports {

// The signed-in user (with its role in its current tenant) when it is still `user_id`;
// "Not authenticated" after a sign-out, a change of user or a failed lookup.
std::expected<models::User, std::string> still_signed_in(const db::AppDatabase& db, std::string_view user_id);

// The name of a cloud export file: `prefix`, the UTC time now as "%Y-%m-%dT%H-%M-%S", ".csv".
std::string cloud_file_name(std::string_view prefix);

// Whether the tenant has an enabled "lead_exported" webhook, so that an export keeps the
// items of its lines for it; true when the webhooks cannot be read (the delivery then says why).
bool wants_exported_items(const app::AppState& state, std::string_view tenant_id);

// Delivers "lead_exported" with the items (count: their number); none kept (no webhook when
// the export began) delivers nothing. It cannot fail the export.
void send_lead_exported(const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
                        std::optional<std::vector<webhooks::ExportedLead>> items, std::string file_path);

// send_lead_exported, then records one `usage_event` of quantity 1; neither can fail the export.
void report_export(const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
                   std::optional<std::vector<webhooks::ExportedLead>> items, std::string file_path,
                   std::string_view usage_event);

}  // namespace exports
