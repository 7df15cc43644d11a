/*
 * Marks a tenant's claimed lead as enriched or validated, with the current RFC 3339 time, on the
 * caller's connection. Both entry points go through mark, which binds the time, the tenant id and
 * the lead id as $1 to $3 of the chosen statement.
 */
#include "claims/batch_ops.hpp"

#include "core/utc_time.hpp"
#include "db/app_db/connection_reads.hpp"

namespace claims {
namespace {

constexpr std::string_view kMarkEnriched =
    "UPDATE claimed_leads SET enriched = true, enriched_at = $1 WHERE tenant_id = $2 AND id = $3";
constexpr std::string_view kMarkValidated =
    "UPDATE claimed_leads SET validated = true, validated_at = $1 WHERE tenant_id = $2 AND id = $3";

StoreResult<void> mark(db::PgConnection& connection, std::string_view sql, std::string_view tenant_id,
                       std::string_view id) {
  // Because of the WHERE on tenant_id and id, an id the tenant lacks updates no row. The time is
  // taken when the statement runs, inside the caller's transaction.
  auto done = db::exec_on(connection, sql, {core::now_rfc3339(), tenant_id, id});
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace

StoreResult<void> mark_claimed_lead_enriched_on(db::PgConnection& connection, std::string_view tenant_id,
                                                std::string_view id) {
  return mark(connection, kMarkEnriched, tenant_id, id);
}

StoreResult<void> mark_claimed_lead_validated_on(db::PgConnection& connection, std::string_view tenant_id,
                                                 std::string_view id) {
  return mark(connection, kMarkValidated, tenant_id, id);
}

}  // namespace claims
