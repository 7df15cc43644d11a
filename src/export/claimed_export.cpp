// The claimed-lead exports: the gathered data become the standard lines with the custom
// columns, written to a local file or collected for cloud storage, then the bookkeeping.
#include <date/date.h>

#include <chrono>

#include "app/app_state.hpp"
#include "db/usage.hpp"
#include "export/csv_file.hpp"
#include "export/csv_rows.hpp"
#include "export/effective_rules.hpp"
#include "export/export_bookkeeping.hpp"
#include "export/export_commands.hpp"
#include "export/export_data.hpp"
#include "export/export_marking.hpp"
#include "export/exported_lead.hpp"
#include "export/rule_engine.hpp"
#include "storage/operations/exports.hpp"

namespace exports {
namespace {

// What the lines of an export leave for the bookkeeping.
struct Lines {
  std::vector<webhooks::ExportedLead> items;
  std::vector<std::string> claimed_ids;  // of the leads that became lines
};

// The whole CSV text in memory, for the cloud.
struct MemoryCsv {
  std::string text;
  std::string& buffer() { return text; }
  std::expected<void, std::string> end_line() {
    text += '\n';
    return {};
  }
};

template <class Map, class Key>
auto entry(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// The header and one line per lead, through `out` (buffer() to append to, end_line()).
template <class Out>
std::expected<Lines, std::string> write_lines(Out& out, const ExportData& data,
                                              const std::vector<models::ExportRule>& rules) {
  const auto columns = get_distinct_target_columns(rules);
  out.buffer() += build_standard_header_line_with_custom(columns);
  if (auto ended = out.end_line(); !ended) return std::unexpected(ended.error());
  Lines lines;
  lines.items.reserve(data.leads.size());
  lines.claimed_ids.reserve(data.leads.size());
  std::vector<std::string> values;
  for (const auto& lead : data.leads) {
    const auto [enriched, validated] =
        get_lead_status(lead.id, data.claimed_id_by_lead, data.enriched_by_claimed, data.validated_by_claimed);
    const auto charges = data.charges_by_lead.find(lead.id);
    const StandardRowData row{
        .charges = charges == data.charges_by_lead.end() ? nullptr : &charges->second,
        .judge_name = lead.judge_id ? entry(data.judge_names, *lead.judge_id) : std::nullopt,
        .predicted_gender = entry(data.gender_by_lead, lead.id),
        .lead = lead,
        .is_enriched = enriched,
        .is_validated = validated};
    if (!columns.empty()) values = evaluate_rules_for_row_data(rules, columns, row);
    append_standard_csv_line(out.buffer(), row, values);
    if (auto ended = out.end_line(); !ended) return std::unexpected(ended.error());
    lines.items.push_back(build_exported_lead(lead, enriched));
    set_custom_fields(lines.items.back(), columns, values);
    lines.claimed_ids.push_back(data.claimed_id_by_lead.at(lead.id));
  }
  return lines;
}

std::string cloud_file_name() {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return "claimed_leads_export_" + date::format("%Y-%m-%dT%H-%M-%S", now) + ".csv";
}

}  // namespace

std::expected<ExportResult, std::string> export_claimed_leads_csv_impl(
    app::AppHandle* handle, const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const std::vector<std::string>& claimed_lead_ids, const std::string& file_path,
    const std::optional<std::vector<std::string>>& rule_ids) {
  if (claimed_lead_ids.empty()) return std::unexpected(std::string("No leads to export"));
  auto file = CsvFile::create(file_path);
  if (!file) return std::unexpected(file.error());
  ExportMarking marking(*state.app_db, tenant_id, claimed_lead_ids);
  auto data = fetch_export_data(handle, state, tenant_id, claimed_lead_ids);
  if (!data) return std::unexpected(data.error());
  auto lines = write_lines(*file, *data, get_effective_rules(*state.app_db, tenant_id, rule_ids));
  if (!lines) return std::unexpected(lines.error());

  if (auto user = still_signed_in(*state.app_db, user_id); !user) return std::unexpected(user.error());
  if (auto kept = file->commit(); !kept) return std::unexpected(kept.error());
  if (auto marked = marking.finish(lines->claimed_ids); !marked) return std::unexpected(marked.error());
  const std::uint64_t count = lines->items.size();
  report_export(state, tenant_id, user_id, std::move(lines->items), file_path, db::usage_event::kExport);
  return ExportResult{file_path, count};
}

std::expected<CloudExportResult, std::string> export_claimed_leads_cloud_impl(
    app::AppHandle* handle, const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const std::vector<std::string>& claimed_lead_ids, const std::optional<std::vector<std::string>>& rule_ids) {
  ExportMarking marking(*state.app_db, tenant_id, claimed_lead_ids);
  auto data = fetch_export_data(handle, state, tenant_id, claimed_lead_ids);
  if (!data) return std::unexpected(data.error());
  MemoryCsv csv;
  auto lines = write_lines(csv, *data, get_effective_rules(*state.app_db, tenant_id, rule_ids));
  if (!lines) return std::unexpected(lines.error());

  // The storage rights are those of the user signed in now, never a default.
  auto user = still_signed_in(*state.app_db, user_id);
  if (!user) return std::unexpected(user.error());
  auto stored = storage::operations::exports::export_to_cloud(*state.app_db, tenant_id, user_id, user->role,
                                                              cloud_file_name(), std::move(csv.text), "text/csv");
  if (!stored) return std::unexpected("Failed to upload to cloud storage: " + stored.error().debug_string());
  if (auto marked = marking.finish(lines->claimed_ids); !marked) return std::unexpected(marked.error());
  const std::uint64_t count = lines->items.size();
  report_export(state, tenant_id, user_id, std::move(lines->items), stored->download_url,
                db::usage_event::kExportCloud);
  return CloudExportResult{stored->path, stored->download_url, count};
}

}  // namespace exports
