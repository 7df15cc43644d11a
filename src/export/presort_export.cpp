// The presorted exports: the quota check and the presort usage of one export inside one
// transaction that holds the tenant's presort lock; between them the pieces, the serials,
// the lines and the file or upload. The bookkeeping follows in each command's own order.
#include "export/presort_export.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "claims/store.hpp"
#include "db/transaction.hpp"
#include "db/usage.hpp"
#include "export/csv_file.hpp"
#include "export/effective_rules.hpp"
#include "export/export_bookkeeping.hpp"
#include "export/export_lines.hpp"
#include "export/export_marking.hpp"
#include "export/presort_lines.hpp"
#include "presort/quota.hpp"
#include "storage/operations/exports.hpp"

namespace exports {
namespace {

using Done = std::expected<void, std::string>;

// Clamps a size to the int32 range for the quota calls, so 3,000,000,000 becomes 2,147,483,647
// instead of wrapping around.
std::int32_t as_count(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// Takes the tenant's presort lock for the rest of the transaction, then checks the request.
Done admit(db::PgConnection& connection, std::string_view tenant_id, std::size_t requested) {
  // The lock is taken before the check and lasts for the transaction, so the check and the later
  // usage record see no other presort export of this tenant in between.
  if (auto locked = presort::quota::lock_tenant_presorts(connection, tenant_id); !locked) return locked;
  auto check = presort::quota::check_presort_quota(connection, tenant_id, as_count(requested));
  if (!check) return std::unexpected(check.error());
  // A denial that gives no reason gets a generic text.
  if (!check->allowed) return std::unexpected(check->denial_reason.value_or("Presort quota exceeded"));
  return {};
}

// The lines of the presorted leads through `out`, with the rules of the request, the leads
// read a slice at a time in line order.
template <class Out>
std::expected<Lines, std::string> write_presorted(Out& out, const app::AppState& state, std::string_view tenant_id,
                                                  const PresortedLeads& presorted, const PresortRequest& request) {
  const auto rules = get_effective_rules(*state.app_db, tenant_id, request.rule_ids);
  LineWriter<Out, PresortLines> writer(out, rules, PresortLines(presorted));
  if (auto written = writer.header(); !written) return std::unexpected(written.error());
  // The writer learns the line count, and whether webhook items are wanted, before any line is
  // added.
  writer.expect(presorted.line_order.size(), wants_exported_items(state, tenant_id));
  // Leads stream in slices following line_order, each slice handed to writer.add; an error from
  // add stops the streaming.
  auto streamed = stream_slices(nullptr, state, presorted.claims, presorted.line_order, false,
                                [&](const ExportClaims& claims, ExportSlice& slice) { return writer.add(claims, slice); });
  if (!streamed) return std::unexpected(streamed.error());
  // take hands over the collected lines: the claimed ids that became lines and the webhook items.
  return writer.take();
}

PresortSummary summarize(PresortedLeads& presorted) {
  // Bundles and statistics are moved out of presorted, so the same presorted leads must not be
  // summarized twice.
  PresortSummary summary{.total_leads = presorted.line_order.size(),
                         .presorted_count = presorted.run.pieces.size(),
                         .excluded_count = presorted.run.exclusions.size(),
                         .bundles = std::move(presorted.run.bundles),
                         .statistics = std::move(presorted.statistics)};
  // The quota is charged per piece, clamped to int32, not per requested lead.
  summary.quota_used = as_count(summary.presorted_count);
  return summary;
}

// The allowance left after the export.
Done fill_remaining(PresortSummary& summary, const db::AppDatabase& db, std::string_view tenant_id) {
  // Asking for 0 reads the remaining allowance without requesting more. It runs after the
  // transaction, so the allowance reflects this export's recorded usage.
  auto check = presort::quota::check_presort_quota(db, tenant_id, 0);
  if (!check) return std::unexpected(check.error());
  summary.quota_remaining_daily = check->daily_remaining;
  summary.quota_remaining_monthly = check->monthly_remaining;
  return {};
}

}  // namespace

std::expected<PresortExportResult, std::string> export_claimed_leads_with_presort_impl(
    const app::AppState& state, std::string_view tenant_id, const std::string& user_id, const PresortRequest& request,
    const std::string& file_path) {
  // An empty request fails before any transaction or lock.
  if (request.claimed_lead_ids.empty()) return std::unexpected(std::string("No leads to export"));
  const auto& db = *state.app_db;
  PresortSummary summary;
  Lines lines;
  // The marking lives outside the lambda so that it can be finished after the transaction. It is
  // emplaced only after admission, so a denied request leaves it empty.
  std::optional<ExportMarking> marking;
  auto recorded = db::in_transaction(db, [&](db::PgConnection& connection) -> Done {
    if (auto admitted = admit(connection, tenant_id, request.claimed_lead_ids.size()); !admitted) return admitted;
    // Marking starts now on its own connection and thread, alongside the presorting and writing.
    // Its destructor undoes it unless finish kept it.
    marking.emplace(db, tenant_id, request.claimed_lead_ids);
    auto file = CsvFile::create(file_path);
    if (!file) return std::unexpected(file.error());
    auto presorted = presort_leads(state, tenant_id, request);
    if (!presorted) return std::unexpected(presorted.error());
    auto written = write_presorted(*file, state, tenant_id, *presorted, request);
    if (!written) return std::unexpected(written.error());
    if (auto user = still_signed_in(db, user_id); !user) return std::unexpected(user.error());
    // The file is committed inside the transaction, before the usage is recorded.
    if (auto kept = file->commit(); !kept) return kept;
    // The summary and lines are taken out only after every earlier step has succeeded.
    summary = summarize(*presorted);
    lines = std::move(*written);
    // The usage is charged last, on the same connection that holds the lock.
    return presort::quota::record_presort_usage(connection, tenant_id, user_id, summary.quota_used);
  });
  // On this return the marking, if it was started, is destroyed, and its destructor undoes the
  // early marking.
  if (!recorded) return std::unexpected(recorded.error());

  // A failed marking does not undo a complete file whose pieces are counted.
  (void)marking->finish(lines.claimed_ids);
  // The webhook goes out after the marking is settled, with the local file path as the location.
  send_lead_exported(state, tenant_id, user_id, std::move(lines.items), file_path);
  // The allowance is read last, and an error reading it becomes the command's error.
  if (auto left = fill_remaining(summary, db, tenant_id); !left) return std::unexpected(left.error());
  return PresortExportResult{file_path, std::move(summary)};
}

std::expected<CloudPresortExportResult, std::string> export_claimed_leads_cloud_with_presort_impl(
    const app::AppState& state, std::string_view tenant_id, const std::string& user_id,
    const PresortRequest& request) {
  if (request.claimed_lead_ids.empty()) return std::unexpected(std::string("No leads to export"));
  const auto& db = *state.app_db;
  CloudPresortExportResult result;
  // Here the claims are marked the plain way, after the upload and inside the transaction, with no
  // early marking.
  auto recorded = db::in_transaction(db, [&](db::PgConnection& connection) -> Done {
    if (auto admitted = admit(connection, tenant_id, request.claimed_lead_ids.size()); !admitted) return admitted;
    auto presorted = presort_leads(state, tenant_id, request);
    if (!presorted) return std::unexpected(presorted.error());
    // The lines are built in memory, because the upload takes the whole text at once.
    MemoryCsv csv;
    auto lines = write_presorted(csv, state, tenant_id, *presorted, request);
    if (!lines) return std::unexpected(lines.error());

    // The storage rights are those of the user signed in now, never a default.
    auto user = still_signed_in(db, user_id);
    if (!user) return std::unexpected(user.error());
    // The upload runs inside the transaction, under the role of the user signed in now.
    auto stored = storage::operations::exports::export_to_cloud(
        db, tenant_id, user_id, user->role, cloud_file_name("presort_export_"), std::move(csv.text), "text/csv");
    // The storage error's debug text follows a fixed prefix.
    if (!stored) return std::unexpected("Failed to upload to cloud storage: " + stored.error().debug_string());
    result.cloud_path = stored->path;
    result.download_url = stored->download_url;
    // Marking runs only after a successful upload, and only for the claims that became lines.
    if (auto marked = claims::mark_claimed_leads_exported(db, tenant_id, lines->claimed_ids); !marked)
      return std::unexpected(marked.error().text());
    // This webhook is sent inside the transaction, before the usage is recorded, with the download
    // link as the location.
    send_lead_exported(state, tenant_id, user_id, std::move(lines->items), result.download_url);
    result.summary = summarize(*presorted);
    return presort::quota::record_presort_usage(connection, tenant_id, user_id, result.summary.quota_used);
  });
  if (!recorded) return std::unexpected(recorded.error());

  (void)db.record_usage_event(tenant_id, user_id, db::usage_event::kExportCloud, 1);
  // The allowance is read after the transaction, so it reflects the usage just recorded.
  if (auto left = fill_remaining(result.summary, db, tenant_id); !left) return std::unexpected(left.error());
  return result;
}

}  // namespace exports
