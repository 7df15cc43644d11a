#include "claims/batch_ops.hpp"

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

StoreResult<void> mark_claimed_leads_enriched_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::vector<std::string>& ids) {
  return mark_batch(db, kMarkEnrichedBatch, tenant_id, ids);
}

StoreResult<void> mark_claimed_leads_validated_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                     const std::vector<std::string>& ids) {
  return mark_batch(db, kMarkValidatedBatch, tenant_id, ids);
}

}  // namespace claims
