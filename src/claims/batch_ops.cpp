#include "claims/batch_ops.hpp"

#include "claims/claimed_lead_row.hpp"
#include "core/utc_time.hpp"
#include "db/text_array.hpp"

namespace claims {
namespace {

const std::string kMarkEnrichedBatch =
    "UPDATE claimed_leads SET enriched = true, enriched_at = $1\n"
    "    WHERE tenant_id = $2 AND id = ANY(CAST($3 AS TEXT[]))";
const std::string kMarkValidatedBatch =
    "UPDATE claimed_leads SET validated = true, validated_at = $1\n"
    "    WHERE tenant_id = $2 AND id = ANY(CAST($3 AS TEXT[]))";

StoreResult<void> mark_batch(const db::AppDatabase& db, const std::string& sql, std::string_view tenant_id,
                             const std::vector<std::string>& ids) {
  if (ids.empty()) return {};
  auto done = db.query(sql, {core::now_rfc3339(), tenant_id, db::Param::untyped(db::text_array_literal(ids))});
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace

const std::string kClaimedLeadsByIdsSql =
    "SELECT id, tenant_id, user_id, lead_id::bigint, docket_number, claimed_at, notes,\n"
    "       enriched, enriched_at, exported, exported_at, validated, validated_at,\n"
    "       mailed, mailed_at, emailed, emailed_at, texted, texted_at,\n"
    "       responded, responded_at, hired, hired_at\n"
    "FROM claimed_leads\n"
    "WHERE tenant_id = $1 AND id = ANY(CAST($2 AS TEXT[]))";

StoreResult<std::vector<models::ClaimedLead>> get_claimed_leads_by_ids_batch(const db::AppDatabase& db,
                                                                            std::string_view tenant_id,
                                                                            const std::vector<std::string>& ids) {
  if (ids.empty()) return std::vector<models::ClaimedLead>{};
  return db::AppDatabase::all_rows(
      db.query(kClaimedLeadsByIdsSql, {tenant_id, db::Param::untyped(db::text_array_literal(ids))}), read_claimed_lead);
}

StoreResult<void> mark_claimed_leads_enriched_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::vector<std::string>& ids) {
  return mark_batch(db, kMarkEnrichedBatch, tenant_id, ids);
}

StoreResult<void> mark_claimed_leads_validated_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                     const std::vector<std::string>& ids) {
  return mark_batch(db, kMarkValidatedBatch, tenant_id, ids);
}

}  // namespace claims
