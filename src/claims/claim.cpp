#include "claims/claim.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "claims/store.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/usage.hpp"

namespace claims {
namespace {

using Claimed = std::expected<std::vector<models::ClaimedLead>, std::string>;

constexpr std::string_view kLockTenant = "SELECT pg_advisory_xact_lock(hashtextextended('lead-claim:' || $1, 0))";

// How many more claims the plan admits today and this month, the lesser of the two (nullopt
// without a bound), from one reading of the plan under the lock. A period the plan leaves
// unbounded is not counted. The error is the answer.
std::expected<std::optional<std::int32_t>, std::string> room(db::PgConnection& connection, std::string_view tenant_id) {
  auto tenant = db::get_tenant_by_id_internal(connection, tenant_id);
  if (!tenant) return std::unexpected(tenant.error().text());
  if (!*tenant || !(*tenant)->plan) return std::unexpected(db::AppDbError::not_found().text());
  std::optional<std::int32_t> least;
  for (bool monthly : {false, true}) {
    const auto limit = db::quota_column(*(*tenant)->plan, db::usage_event::kLeadClaim, monthly).limit;
    if (!limit) continue;
    auto used = db::get_usage_internal(connection, tenant_id, db::usage_event::kLeadClaim, monthly);
    if (!used) return std::unexpected(used.error().text());
    const db::QuotaCheckResult check = db::evaluate_quota(*used, limit);
    if (!check.allowed) return std::unexpected(claim_limit_message(monthly, check.used, *limit));
    least = std::min(least.value_or(INT32_MAX), *check.remaining);
  }
  return least;
}

// Everything of a claim after BEGIN, on the transaction's connection.
Claimed claim_in_transaction(db::PgConnection& connection, const leads::LeadsDatabase& leads_db,
                             std::string_view tenant_id, std::string_view user_id, std::vector<std::int64_t> ids) {
  if (auto locked = db::exec_on(connection, kLockTenant, {tenant_id}); !locked)
    return std::unexpected(locked.error().text());
  auto bound = room(connection, tenant_id);
  if (!bound) return std::unexpected(bound.error());
  if (*bound) ids.resize(std::min(ids.size(), static_cast<std::size_t>(**bound)));
  if (ids.empty()) return std::vector<models::ClaimedLead>{};

  // Only the docket numbers are written: not the whole court records.
  auto dockets = leads_db.get_docket_numbers(ids);
  if (!dockets) return std::unexpected(dockets.error().text());
  std::vector<LeadDocketPair> pairs;
  pairs.reserve(dockets->size());
  for (auto& [id, docket] : *dockets) pairs.push_back({id, std::move(docket)});
  auto inserted = insert_claims(connection, tenant_id, user_id, pairs);
  if (!inserted) return std::unexpected(inserted.error().text());
  if (inserted->empty()) return std::move(*inserted);
  auto counted = db::record_usage_event_internal(connection, tenant_id, std::string(user_id),
                                                 db::usage_event::kLeadClaim,
                                                 static_cast<std::int32_t>(inserted->size()));
  if (!counted) return std::unexpected(counted.error().text());
  return std::move(*inserted);
}

}  // namespace

std::string claim_limit_message(bool monthly, std::int32_t used, std::int32_t limit) {
  return fmt::format("{} lead claim limit reached ({}/{}). Upgrade your plan for more.", monthly ? "Monthly" : "Daily",
                     used, limit);
}

Claimed claim_within_limits(const db::AppDatabase& db, const leads::LeadsDatabase& leads_db,
                            std::string_view tenant_id, std::string_view user_id,
                            const std::vector<std::int64_t>& lead_ids) {
  auto connection = db.acquire();
  if (!connection) return std::unexpected(connection.error().text());
  db::PgConnection& c = **connection;
  if (auto begun = db::exec_on(c, "BEGIN"); !begun) return std::unexpected(begun.error().text());
  auto claimed = claim_in_transaction(c, leads_db, tenant_id, user_id, lead_ids);
  // A connection left inside a transaction is closed by the pool, which undoes it even when
  // this ROLLBACK cannot be sent.
  if (!claimed) {
    (void)db::exec_on(c, "ROLLBACK");
    return claimed;
  }
  if (auto committed = db::exec_on(c, "COMMIT"); !committed) return std::unexpected(committed.error().text());
  return claimed;
}

}  // namespace claims
