// The CSV export commands: the tenant's claimed leads to a local file or to its cloud
// storage, and court-record leads (claimed on the way) to a local file. Viewers are refused
// before anything is read. Each call is independent; any number may run at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command.hpp"
#include "export/export_records.hpp"

namespace exports {

// `claimedLeadIds`, `filePath`, `ruleIds` (null: every enabled rule). Answers ExportResult.
app::CommandResult export_claimed_leads_csv_command(const app::Args& args, app::CommandContext& context);
// `claimedLeadIds`, `ruleIds`. Answers CloudExportResult.
app::CommandResult export_claimed_leads_cloud_command(const app::Args& args, app::CommandContext& context);
// `leadIds`, `filePath`, `ruleIds`. Answers ExportResult.
app::CommandResult export_leads_csv_command(const app::Args& args, app::CommandContext& context);
// `claimedLeadIds`, `filePath`, `mailClass`, `excludeNonDeliverable`, `ruleIds`. Answers PresortExportResult.
app::CommandResult export_claimed_leads_with_presort_command(const app::Args& args, app::CommandContext& context);
// `claimedLeadIds`, `mailClass`, `excludeNonDeliverable`, `ruleIds`. Answers CloudPresortExportResult.
app::CommandResult export_claimed_leads_cloud_with_presort_command(const app::Args& args,
                                                                   app::CommandContext& context);

// The export bodies for a signed-in user who is no viewer. Only the claimed leads that became
// lines are marked exported; the error is the text to answer.
std::expected<ExportResult, std::string> export_claimed_leads_csv_impl(
    app::AppHandle* handle, const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const std::vector<std::string>& claimed_lead_ids, const std::string& file_path,
    const std::optional<std::vector<std::string>>& rule_ids);
std::expected<CloudExportResult, std::string> export_claimed_leads_cloud_impl(
    app::AppHandle* handle, const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const std::vector<std::string>& claimed_lead_ids, const std::optional<std::vector<std::string>>& rule_ids);
std::expected<ExportResult, std::string> export_leads_csv_impl(app::AppHandle* handle, const app::AppState& state,
                                                               std::string_view tenant_id, const std::string& user_id,
                                                               const std::vector<std::int64_t>& lead_ids,
                                                               const std::string& file_path,
                                                               const std::optional<std::vector<std::string>>& rule_ids);

}  // namespace exports
