/*
 * Builds and runs the SQL for a tenant's claimed leads. Fixed statements and statements built from
 * a ClaimedLeadFilter go through AppDatabase reads and queries. Their rows become ClaimedLead or
 * ClaimFlags values through read_claimed_lead and read_claim_flags. Filtered statements come from
 * the two *_statement builders, whose matches_nothing flag lets callers answer empty without a
 * round trip. Claiming runs claim_leads, then insert_claims, then claim_insert_statement, on one
 * connection, in batches of kInsertRows, and keeps only the rows that the insert's RETURNING
 * names.
 */
#include "claims/store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "claims/claimed_lead_row.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/text_array.hpp"

namespace claims {
namespace {

using db::AppDbError;
using db::Row;
using models::ClaimedLead;

constexpr std::string_view kLeadIds = "SELECT lead_id FROM claimed_leads WHERE tenant_id = $1";
constexpr std::string_view kTotal = "SELECT COUNT(*) FROM claimed_leads WHERE tenant_id = $1";
constexpr std::string_view kById = "FROM claimed_leads WHERE id = $1 AND tenant_id = $2";
constexpr std::string_view kAllFirst = "FROM claimed_leads WHERE tenant_id = $1\nORDER BY claimed_at DESC, id DESC LIMIT $2";
// These are the keyset pages of get_all_claimed_leads. The row comparison (claimed_at, id) < ($3,
// $4) resumes strictly after the last row read. It uses the same two keys as the ORDER BY, so rows
// of equal claimed_at are neither skipped nor repeated at a page boundary.
constexpr std::string_view kAllNext =
    "FROM claimed_leads WHERE tenant_id = $1 AND (claimed_at, id) < ($3, $4)\n"
    "ORDER BY claimed_at DESC, id DESC LIMIT $2";
// All ids travel as one text array in $2, so the statement text is the same for one id or fifty
// thousand. An id listed twice still matches its row once.
constexpr std::string_view kByIds =
    "FROM claimed_leads WHERE tenant_id = $1 AND id = ANY(CAST($2 AS TEXT[]))\nORDER BY claimed_at DESC, id DESC";
constexpr std::string_view kFlagColumns = "SELECT id, lead_id, enriched, validated\n";
// The inner query picks the tenant's $2 newest claims by claimed_at alone, as the unfiltered page
// statement orders them, and only then keeps those whose id is in $3. Filtering by id first would
// also find claims outside that window.
constexpr std::string_view kNewestFlags =
    "SELECT id, lead_id, enriched, validated FROM (\n"
    "  SELECT id, lead_id, enriched, validated FROM claimed_leads WHERE tenant_id = $1 ORDER BY claimed_at DESC LIMIT $2\n"
    ") AS newest WHERE id = ANY(CAST($3 AS TEXT[]))";
constexpr std::string_view kMarkExported =
    "UPDATE claimed_leads SET exported = true, exported_at = $1 WHERE tenant_id = $2 AND id = ANY(CAST($3 AS TEXT[]))";
// Both flag statements take $1 the time, $2 the claim id and $3 the tenant, which is the order in
// which mark binds its parameters.
constexpr std::string_view kMarkEnriched =
    "UPDATE claimed_leads SET enriched = true, enriched_at = $1 WHERE id = $2 AND tenant_id = $3";
constexpr std::string_view kMarkValidated =
    "UPDATE claimed_leads SET validated = true, validated_at = $1 WHERE id = $2 AND tenant_id = $3";
constexpr std::string_view kInsertColumns =
    "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)\nVALUES ";
// ON CONFLICT DO NOTHING skips a lead the tenant already holds, and RETURNING then lists only the
// rows actually written. insert_claims relies on this to tell new claims from old ones.
constexpr std::string_view kInsertTail = "\nON CONFLICT (tenant_id, lead_id) DO NOTHING\nRETURNING id";
// Rows per insert statement: 4 parameters each, well below a statement's 65535.
constexpr std::size_t kInsertRows = 1000;

// A count query that yields no row reads as 0, and a database error passes through unchanged.
auto read_count(std::expected<std::optional<std::int64_t>, AppDbError> count) -> StoreResult<std::int64_t> {
  if (!count) return std::unexpected(count.error());
  return count->value_or(0);
}

// $1 the tenant, then `leading` parameters, then the filter's values.
db::Params with_tenant(std::string_view tenant_id, db::Params leading, db::Params filter_values) {
  // The tenant goes first so that it is always $1. The condition builders' starting numbers assume
  // this: the page statement's filter starts at $4, after $2 limit and $3 offset, and the other
  // filters start at $2.
  db::Params params{tenant_id};
  params.insert(params.end(), std::make_move_iterator(leading.begin()), std::make_move_iterator(leading.end()));
  params.insert(params.end(), std::make_move_iterator(filter_values.begin()),
                std::make_move_iterator(filter_values.end()));
  return params;
}

// A NULL enriched or validated column reads as false.
models::ClaimFlags read_claim_flags(Row& r) {
  return {.id = r.text(0), .lead_id = r.i64(1), .enriched = r.opt_bool(2).value_or(false),
          .validated = r.opt_bool(3).value_or(false)};
}

StoreResult<void> mark(const db::AppDatabase& db, std::string_view statement, std::string_view tenant_id,
                       std::string_view claimed_lead_id) {
  // The affected row count is not read, so an id of no claimed lead of the tenant updates nothing
  // and still succeeds.
  auto done = db.query(statement, {core::now_rfc3339(), claimed_lead_id, tenant_id});
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace

ClaimedLeadsStatement claimed_leads_page_statement(std::string_view tenant_id, std::optional<std::int32_t> limit,
                                                   std::optional<std::int32_t> offset, const ClaimedLeadFilter& filter) {
  // 4 is the first free placeholder here: $1 is the tenant, $2 the limit and $3 the offset.
  auto conditions = build_claimed_lead_conditions(filter, 4);
  // Within claim-day bounds the same order, day first: the planner then reads the days'
  // claims from their index instead of walking every later claim, which it guesses evenly
  // spread. Claim times all have one form, so the day orders them as the whole text does.
  const bool by_day = filter.claimed_from || filter.claimed_to;
  // For a filter with only claimed_to, the tail reads LEFT(claimed_at, 10) DESC, claimed_at DESC
  // LIMIT $2 OFFSET $3. With neither date bound the day key is left out.
  return {std::string(kClaimedLeadColumns) + "FROM claimed_leads WHERE " + conditions.sql + "\nORDER BY " +
              (by_day ? "LEFT(claimed_at, 10) DESC, " : "") + "claimed_at DESC LIMIT $2 OFFSET $3",
          with_tenant(tenant_id, {limit.value_or(100), offset.value_or(0)}, std::move(conditions.params)),
          conditions.matches_nothing};
}

ClaimedLeadsStatement claimed_leads_count_statement(std::string_view tenant_id, const ClaimedLeadFilter& filter) {
  // The filter starts at 2 because the count has no leading parameters after the tenant.
  auto conditions = build_claimed_lead_conditions(filter, 2);
  return {"SELECT COUNT(*) FROM claimed_leads WHERE " + conditions.sql,
          with_tenant(tenant_id, {}, std::move(conditions.params)), conditions.matches_nothing};
}

StoreResult<std::vector<ClaimedLead>> get_claimed_leads_filtered(const db::AppDatabase& db, std::string_view tenant_id,
                                                                std::optional<std::int32_t> limit,
                                                                std::optional<std::int32_t> offset,
                                                                const ClaimedLeadFilter& filter) {
  const ClaimedLeadsStatement page = claimed_leads_page_statement(tenant_id, limit, offset, filter);
  // A filter that can match no row is answered without touching the database.
  if (page.matches_nothing) return std::vector<ClaimedLead>{};
  return db::AppDatabase::all_rows(db.read(page.sql, page.params), read_claimed_lead);
}

StoreResult<std::vector<std::string>> get_claimed_lead_ids_filtered(const db::AppDatabase& db,
                                                                   std::string_view tenant_id,
                                                                   const ClaimedLeadFilter& filter) {
  auto conditions = build_claimed_lead_conditions(filter, 2);
  if (conditions.matches_nothing) return std::vector<std::string>{};
  // There is no LIMIT: the list holds every matching id.
  const std::string sql = "SELECT id FROM claimed_leads WHERE " + conditions.sql + " ORDER BY claimed_at DESC";
  return db::AppDatabase::all_rows(db.read(sql, with_tenant(tenant_id, {}, std::move(conditions.params))),
                   [](Row& r) { return r.text(0); });
}

StoreResult<std::int64_t> get_claimed_leads_count_filtered(const db::AppDatabase& db, std::string_view tenant_id,
                                                          const ClaimedLeadFilter& filter) {
  const ClaimedLeadsStatement count = claimed_leads_count_statement(tenant_id, filter);
  if (count.matches_nothing) return 0;
  return read_count(db.read_one(count.sql, count.params, [](Row& r) { return r.i64(0); }));
}

StoreResult<std::vector<std::int64_t>> get_claimed_lead_ids(const db::AppDatabase& db, std::string_view tenant_id) {
  return db::AppDatabase::all_rows(db.read(kLeadIds, {tenant_id}), [](Row& r) { return r.i64(0); });
}

StoreResult<std::int64_t> get_claimed_leads_total(const db::AppDatabase& db, std::string_view tenant_id) {
  return read_count(db.read_one(kTotal, {tenant_id}, [](Row& r) { return r.i64(0); }));
}

StoreResult<std::vector<ClaimedLead>> get_all_claimed_leads(const db::AppDatabase& db, std::string_view tenant_id) {
  const std::string first = std::string(kClaimedLeadColumns) + std::string(kAllFirst);
  const std::string next = std::string(kClaimedLeadColumns) + std::string(kAllNext);
  std::vector<ClaimedLead> all;
  while (true) {
    // The first page has no cursor. Every later page starts after the last row already read,
    // identified by its claimed_at and id.
    auto page = all.empty() ? db::AppDatabase::all_rows(db.query(first, {tenant_id, kAllPageSize}), read_claimed_lead)
                            : db::AppDatabase::all_rows(db.query(next, {tenant_id, kAllPageSize, all.back().claimed_at, all.back().id}),
                                        read_claimed_lead);
    if (!page) return std::unexpected(page.error());
    // A short page is the last one. 25,000 claims are read as 10,000, 10,000 and 5,000. Exactly
    // 20,000 need a third query, which returns no rows and ends the loop.
    const bool last = page->size() < static_cast<std::size_t>(kAllPageSize);
    all.insert(all.end(), std::make_move_iterator(page->begin()), std::make_move_iterator(page->end()));
    if (last) return all;
  }
}

StoreResult<std::optional<ClaimedLead>> get_claimed_lead_by_id(const db::AppDatabase& db, std::string_view tenant_id,
                                                              std::string_view claimed_lead_id) {
  // The parameters follow kById: $1 is the claim id and $2 the tenant.
  return db.query_one(std::string(kClaimedLeadColumns) + std::string(kById), {claimed_lead_id, tenant_id}, read_claimed_lead);
}

StoreResult<std::vector<ClaimedLead>> get_claimed_leads_by_ids(const db::AppDatabase& db, std::string_view tenant_id,
                                                               const std::vector<std::string>& ids) {
  // An empty list returns at once and runs no statement.
  if (ids.empty()) return std::vector<ClaimedLead>{};
  // The ids are sent as one text-array literal, passed untyped and cast to TEXT[] by the
  // statement.
  return db::AppDatabase::all_rows(
      db.query(std::string(kClaimedLeadColumns) + std::string(kByIds), {tenant_id, db::Param::untyped(db::text_array_literal(ids))}),
      read_claimed_lead);
}

StoreResult<std::vector<models::ClaimFlags>> get_claim_flags_by_ids(const db::AppDatabase& db,
                                                                   std::string_view tenant_id,
                                                                   const std::vector<std::string>& ids) {
  if (ids.empty()) return std::vector<models::ClaimFlags>{};
  // This is kByIds with the four flag columns instead of the full ones, so it yields the same rows
  // in the same order as get_claimed_leads_by_ids.
  return db::AppDatabase::all_rows(
      db.query(std::string(kFlagColumns) + std::string(kByIds), {tenant_id, db::Param::untyped(db::text_array_literal(ids))}),
      read_claim_flags);
}

StoreResult<std::vector<models::ClaimFlags>> get_newest_claim_flags(const db::AppDatabase& db,
                                                                   std::string_view tenant_id, std::int32_t newest,
                                                                   const std::vector<std::string>& ids) {
  if (ids.empty()) return std::vector<models::ClaimFlags>{};
  // $2 is `newest`, the size of the window, and $3 is the id array.
  return db::AppDatabase::all_rows(
      db.read(kNewestFlags, {tenant_id, newest, db::Param::untyped(db::text_array_literal(ids))}), read_claim_flags);
}

StoreResult<void> mark_claimed_leads_exported(const db::AppDatabase& db, std::string_view tenant_id,
                                              const std::vector<std::string>& claimed_lead_ids) {
  if (claimed_lead_ids.empty()) return {};
  // $1 is the time, $2 the tenant and $3 the ids. As with mark, unmatched ids change nothing and
  // still succeed.
  auto done = db.query(kMarkExported,
                       {core::now_rfc3339(), tenant_id, db::Param::untyped(db::text_array_literal(claimed_lead_ids))});
  if (!done) return std::unexpected(done.error());
  return {};
}

StoreResult<void> mark_claimed_lead_enriched(const db::AppDatabase& db, std::string_view tenant_id,
                                             std::string_view claimed_lead_id) {
  return mark(db, kMarkEnriched, tenant_id, claimed_lead_id);
}

StoreResult<void> mark_claimed_lead_validated(const db::AppDatabase& db, std::string_view tenant_id,
                                              std::string_view claimed_lead_id) {
  return mark(db, kMarkValidated, tenant_id, claimed_lead_id);
}

std::vector<LeadDocketPair> collect_lead_docket_pairs(const std::vector<models::Lead>& leads) {
  std::vector<LeadDocketPair> pairs;
  pairs.reserve(leads.size());
  for (const auto& lead : leads) pairs.push_back({lead.id, lead.docket_number});
  return pairs;
}

StoreResult<ClaimInsert> claim_insert_statement(std::string_view tenant_id, std::string_view user_id,
                                               std::span<const LeadDocketPair> pairs) {
  // The tenant and user are bound once, as $1 and $2, and every row's tuple shares them.
  ClaimInsert insert{std::string(kInsertColumns), {tenant_id, user_id}, {}};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto id = core::new_uuid_v4();
    // A failed id generation ends the whole call as a database error, and no statement is
    // returned.
    if (!id) return std::unexpected(AppDbError::database(id.error()));
    // Each row's own placeholders follow the parameters so far. The first row (n = 2) is ($3, $1,
    // $2, $4, $5, $6) and the second (n = 6) is ($7, $1, $2, $8, $9, $10), in column order id,
    // tenant_id, user_id, lead_id, docket_number, claimed_at. A full batch of 1000 rows binds 4002
    // parameters.
    const std::size_t n = insert.params.size();
    insert.sql += fmt::format("{}(${}, $1, $2, ${}, ${}, ${})", i ? ", " : "", n + 1, n + 2, n + 3, n + 4);
    // Each row takes its own current time, so claimed_at may differ between rows of one statement.
    insert.rows.push_back({.id = std::move(*id),
                           .tenant_id = std::string(tenant_id),
                           .user_id = std::string(user_id),
                           .lead_id = pairs[i].lead_id,
                           .docket_number = pairs[i].docket_number,
                           .claimed_at = core::now_rfc3339()});
    const ClaimedLead& row = insert.rows.back();
    // The parameters are read from the stored row, so the rows handed back equal the values sent.
    insert.params.insert(insert.params.end(), {row.id, row.lead_id, row.docket_number, row.claimed_at});
  }
  insert.sql += kInsertTail;
  return insert;
}

StoreResult<std::vector<ClaimedLead>> insert_claims(db::PgConnection& connection, std::string_view tenant_id,
                                                   std::string_view user_id,
                                                   const std::vector<LeadDocketPair>& pairs) {
  std::vector<ClaimedLead> inserted;
  // Pairs go in batches of kInsertRows: 2,500 pairs run as statements of 1,000, 1,000 and 500
  // rows.
  for (std::size_t first = 0; first < pairs.size(); first += kInsertRows) {
    auto insert = claim_insert_statement(
        tenant_id, user_id, std::span(pairs).subspan(first, std::min(kInsertRows, pairs.size() - first)));
    if (!insert) return std::unexpected(insert.error());
    auto result = db::exec_on(connection, insert->sql, insert->params);
    if (!result) return std::unexpected(result.error());
    // The rows the tenant held already are not returned.
    std::unordered_set<std::string> returned;
    // Only the ids that RETURNING gave back are kept. Rows skipped by ON CONFLICT are absent from
    // the result.
    for (int r = 0; r < result->rows(); ++r) returned.insert(std::string(result->raw(r, 0)));
    // Walking the built rows rather than the result keeps pair order and drops the pre-built rows
    // of skipped leads. Moving out is sound because insert is rebuilt for each batch.
    for (auto& row : insert->rows)
      if (returned.contains(row.id)) inserted.push_back(std::move(row));
  }
  return inserted;
}

StoreResult<std::vector<ClaimedLead>> claim_leads(const db::AppDatabase& db, std::string_view tenant_id,
                                                 std::string_view user_id, const std::vector<LeadDocketPair>& pairs) {
  // An empty list takes no pooled connection.
  if (pairs.empty()) return std::vector<ClaimedLead>{};
  auto connection = db.acquire();
  if (!connection) return std::unexpected(connection.error());
  // The acquired connection stays held until every batch has run.
  return insert_claims(**connection, tenant_id, user_id, pairs);
}

}  // namespace claims
