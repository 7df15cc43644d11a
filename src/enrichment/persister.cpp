#include "enrichment/persister.hpp"

#include "claims/batch_ops.hpp"
#include "db/usage.hpp"

namespace enrichment {

std::expected<std::uint32_t, std::string> persist_results(const db::AppDatabase& db, const std::string& tenant_id,
                                                          const std::string& user_id,
                                                          const std::vector<TaskResult>& results) {
  std::vector<std::string> found;
  for (const auto& result : results)
    if (std::holds_alternative<outcome::Success>(result.outcome)) found.push_back(result.task.claimed_lead_id);
  if (found.empty()) return 0;
  if (auto marked = claims::mark_claimed_leads_enriched_batch(db, tenant_id, found); !marked)
    return std::unexpected("Failed to batch-mark enriched: " + marked.error().text());
  const auto count = static_cast<std::uint32_t>(found.size());
  (void)db.record_usage_event(tenant_id, user_id, db::usage_event::kEnrichment, static_cast<std::int32_t>(count));
  return count;
}

}  // namespace enrichment
