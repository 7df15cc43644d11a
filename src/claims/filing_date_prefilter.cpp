/*
 * Turns filing-date bounds into court-record lead ids. The tenant's claimed lead ids are read
 * first from the application database, then one court-record query narrows them to those filed
 * within the bounds.
 */
#include "claims/filing_date_prefilter.hpp"

#include "claims/store.hpp"

namespace claims {

std::expected<std::optional<std::vector<std::int64_t>>, std::string> filing_date_lead_ids(
    const db::AppDatabase& app_db, const leads::LeadsDatabase& leads_db, std::string_view tenant_id,
    const FilingDateBounds& bounds) {
  if (!bounds.given()) return std::nullopt;
  auto claimed = get_claimed_lead_ids(app_db, tenant_id);
  if (!claimed) return std::unexpected(claimed.error().text());
  // An empty list rather than nullopt, so the claimed-lead filter sets matches_nothing instead of
  // dropping the condition.
  if (claimed->empty()) return std::vector<std::int64_t>{};
  models::LeadFilter filter;
  filter.filing_date_from = bounds.from;
  filter.filing_date_to = bounds.to;
  filter.include_lead_ids = std::move(*claimed);
  // Uncapped: a cap here would silently shrink the page, the count and the ids alike.
  auto within = leads_db.get_all_lead_ids_filtered(filter);
  if (!within) return std::unexpected(within.error().text());
  return std::move(*within);
}

}  // namespace claims
