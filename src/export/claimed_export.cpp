// The claimed-lead exports: the claims' court records, read a slice at a time, become the
// standard lines with the custom columns, written to a local file or collected for cloud
// storage, then the bookkeeping.
#include "command/app_state.hpp"
#include "db/usage.hpp"
#include "export/csv_file.hpp"
#include "export/effective_rules.hpp"
#include "export/export_bookkeeping.hpp"
#include "export/export_commands.hpp"
#include "export/export_lines.hpp"
#include "export/export_marking.hpp"
#include "storage/operations/exports.hpp"

namespace exports {

// Writes the lines into a hidden file beside file_path and renames it over the target only after
// the sign-in check; any earlier return leaves the target untouched, since CsvFile's destructor
// deletes the hidden file.
std::expected<ExportResult, std::string> export_claimed_leads_csv_impl(
    app::AppHandle* handle, const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const std::vector<std::string>& claimed_lead_ids, const std::string& file_path,
    const std::optional<std::vector<std::string>>& rule_ids) {
  // Refused before the path is checked, so an empty request creates no file.
  if (claimed_lead_ids.empty()) return std::unexpected(std::string("No leads to export"));
  auto file = CsvFile::create(file_path);
  if (!file) return std::unexpected(file.error());
  ExportMarking marking(*state.app_db, tenant_id, claimed_lead_ids);
  auto lines = stream_lines(*file, handle, state, tenant_id, claimed_lead_ids,
                            get_effective_rules(*state.app_db, tenant_id, rule_ids));
  if (!lines) return std::unexpected(lines.error());

  // Checked after the lines are written but before the rename, so a user no longer signed in
  // leaves the target as it was.
  if (auto user = still_signed_in(*state.app_db, user_id); !user) return std::unexpected(user.error());
  if (auto kept = file->commit(); !kept) return std::unexpected(kept.error());
  // Runs only once the file is in place, with the claimed_ids that stream_lines returned rather
  // than claimed_lead_ids.
  if (auto marked = marking.finish(lines->claimed_ids); !marked) return std::unexpected(marked.error());
  // The count is of the ids stream_lines returned, not of the request.
  const std::uint64_t count = lines->claimed_ids.size();
  report_export(state, tenant_id, user_id, std::move(lines->items), file_path, db::usage_event::kExport);
  return ExportResult{file_path, count};
}

// The same sequence as the file export, but the lines collect in memory and the upload takes the
// place of the rename.
std::expected<CloudExportResult, std::string> export_claimed_leads_cloud_impl(
    app::AppHandle* handle, const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const std::vector<std::string>& claimed_lead_ids, const std::optional<std::vector<std::string>>& rule_ids) {
  ExportMarking marking(*state.app_db, tenant_id, claimed_lead_ids);
  MemoryCsv csv;
  auto lines = stream_lines(csv, handle, state, tenant_id, claimed_lead_ids,
                            get_effective_rules(*state.app_db, tenant_id, rule_ids));
  if (!lines) return std::unexpected(lines.error());

  // The storage rights are those of the user signed in now, never a default.
  auto user = still_signed_in(*state.app_db, user_id);
  if (!user) return std::unexpected(user.error());
  auto stored = storage::operations::exports::export_to_cloud(*state.app_db, tenant_id, user_id, user->role,
                                                              cloud_file_name("claimed_leads_export_"),
                                                              std::move(csv.text), "text/csv");
  if (!stored) return std::unexpected("Failed to upload to cloud storage: " + stored.error().debug_string());
  // Reached only after the upload succeeded, so marking.finish never runs for an export that was
  // not stored.
  if (auto marked = marking.finish(lines->claimed_ids); !marked) return std::unexpected(marked.error());
  const std::uint64_t count = lines->claimed_ids.size();
  // The bookkeeping records the download link where the file export records its path.
  report_export(state, tenant_id, user_id, std::move(lines->items), stored->download_url,
                db::usage_event::kExportCloud);
  return CloudExportResult{stored->path, stored->download_url, count};
}

}  // namespace exports
