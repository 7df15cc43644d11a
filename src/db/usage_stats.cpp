/*
 * Fills the dashboard's usage record with one daily or monthly sum per entry of a fixed table,
 * each written into its field through a member pointer.
 */
#include "db/usage_stats.hpp"

namespace db {
namespace {

struct Sum {
  std::string_view event_type;
  bool monthly;
  std::int32_t UsageStats::*field;
};

// Nine entries; export has only a daily sum, matching the fields of UsageStats.
constexpr Sum kSums[] = {
    {usage_event::kLeadClaim, false, &UsageStats::claims_today},
    {usage_event::kLeadClaim, true, &UsageStats::claims_this_month},
    {usage_event::kEnrichment, false, &UsageStats::enrichments_today},
    {usage_event::kEnrichment, true, &UsageStats::enrichments_this_month},
    {usage_event::kAddressValidation, false, &UsageStats::validations_today},
    {usage_event::kAddressValidation, true, &UsageStats::validations_this_month},
    {usage_event::kExport, false, &UsageStats::exports_today},
    {usage_event::kPresort, false, &UsageStats::presorts_today},
    {usage_event::kPresort, true, &UsageStats::presorts_this_month},
};

}  // namespace

std::expected<UsageStats, AppDbError> get_usage_stats(const AppDatabase& db, std::string_view tenant_id) {
  UsageStats stats;
  for (const auto& sum : kSums) {
    auto used = sum.monthly ? db.get_usage_this_month(tenant_id, sum.event_type)
                            : db.get_usage_today(tenant_id, sum.event_type);
    // A failed read returns at once, and the sums already read are dropped with the partial
    // record.
    if (!used) return std::unexpected(used.error());
    stats.*sum.field = *used;
  }
  return stats;
}

}  // namespace db
