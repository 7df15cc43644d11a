// The developer console's view of usage against plan limits, read from the usage events of
// today (UTC) and of the current month, and the reset that deletes a kind of usage. The AI
// line reads the tenant's AI generation quota record instead, since AI letters record no
// usage events. Statements commit one by one. Safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dev/quota_records.hpp"
#include "dev/store_support.hpp"

namespace dev {

inline constexpr std::string_view kAiGenerationQuota = "ai_generation";

// The tenant's six lines: "lead_claim", "enrichment", "export", "address_validation",
// "presort", "ai_generation". NotFound when no tenant has that id. A tenant without a plan
// shows the default plan's limits, as the features enforce them.
DbResult<std::vector<DevQuotaInfo>> tenant_quotas(const db::AppDatabase& db, std::string_view tenant_id);

// One "lead_claim" line per tenant of the page, the most claims this month first.
DbResult<std::vector<DevQuotaInfo>> all_claim_quotas(const db::AppDatabase& db, std::int32_t limit,
                                                     std::int32_t offset);

// Deletes the type's events of today and/or of this month (which includes today). Resetting
// the AI line also brings the generations counted in the tenant's AI period back to 0.
DbResult<void> reset_quota(const db::AppDatabase& db, const DevResetQuotaRequest& request);

}  // namespace dev
