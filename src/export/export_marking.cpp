/*
 * Marks claimed leads exported in a transaction that a worker thread opens as soon as the export
 * begins and holds open. The worker reports the ids it marked through one promise, waits for the
 * decision on keep_, and reports through another whether it committed. finish commits only when
 * the marked ids equal the ids of the lines. Otherwise it rolls back and marks just the lines'
 * claims by a separate call.
 */
#include "export/export_marking.hpp"

#include <algorithm>

#include "claims/store.hpp"
#include "core/utc_time.hpp"
#include "db/app_database.hpp"
#include "db/text_array.hpp"
#include "db/transaction.hpp"

namespace exports {
namespace {

// claims::mark_claimed_leads_exported, telling which claims it marked.
constexpr std::string_view kMarkReturningIds =
    "UPDATE claimed_leads SET exported = true, exported_at = $1 WHERE tenant_id = $2 AND id = ANY(CAST($3 AS TEXT[]))"
    " RETURNING id";

// Sorting both lists lets finish compare them regardless of order.
std::vector<std::string> sorted(std::vector<std::string> ids) {
  std::ranges::sort(ids);
  return ids;
}

}  // namespace

ExportMarking::ExportMarking(const db::AppDatabase& db, std::string_view tenant_id,
                             const std::vector<std::string>& claimed_ids)
    : db_(db), tenant_id_(tenant_id) {
  std::promise<std::optional<std::vector<std::string>>> marked;
  std::promise<bool> committed;
  marked_ = marked.get_future();
  committed_ = committed.get_future();
  // The array literal is built here, so the worker keeps no reference to claimed_ids.
  worker_ = std::thread([this, marked = std::move(marked), committed = std::move(committed),
                         keep = keep_.get_future(),
                         ids = db::text_array_literal(claimed_ids)]() mutable {
    bool reported = false;
    auto done = db::in_transaction(db_, [&](db::PgConnection& c) -> std::expected<void, std::string> {
      auto result = db::exec_on(c, kMarkReturningIds, {core::now_rfc3339(), tenant_id_, db::Param::untyped(ids)});
      if (!result) return std::unexpected(result.error().text());
      std::vector<std::string> marked_ids;
      marked_ids.reserve(result->rows());
      for (int i = 0; i < result->rows(); ++i) marked_ids.emplace_back(result->raw(i, 0));
      marked.set_value(std::move(marked_ids));
      reported = true;
      // Holds the transaction open until decide; the error rolls it back.
      if (!keep.get()) return std::unexpected(std::string("not kept"));
      return {};
    });
    // A failed update still fulfils marked, so finish never waits forever.
    if (!reported) marked.set_value(std::nullopt);
    committed.set_value(done.has_value());
  });
}

ExportMarking::~ExportMarking() {
  // Without finish, the transaction rolls back; decided_ makes a repeated decide harmless.
  decide(false);
  worker_.join();
}

void ExportMarking::decide(bool keep) {
  if (decided_) return;
  decided_ = true;
  keep_.set_value(keep);
}

std::expected<void, std::string> ExportMarking::finish(const std::vector<std::string>& line_ids) {
  auto marked = marked_.get();
  // If claims A, B and C were marked but only A and C became lines, the lists differ, the
  // transaction rolls back, and A and C are marked plainly.
  decide(marked && sorted(std::move(*marked)) == sorted(line_ids));
  // Kept and committed, or undone: then the plain way, with the lines' claims alone.
  if (committed_.get()) return {};
  if (auto plain = claims::mark_claimed_leads_exported(db_, tenant_id_, line_ids); !plain)
    return std::unexpected(plain.error().text());
  return {};
}

}  // namespace exports
