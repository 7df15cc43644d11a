// A tenant's AI generation quota per 180-day period (table ai_generation_quota): brought
// up to date with the plan on every read, charged one generation at a time by one
// conditional statement, so generations at the same moment cannot pass the limit together.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ai/errors.hpp"
#include "core/json.hpp"
#include "db/app_database.hpp"

namespace ai {

struct QuotaStatus {
  std::int32_t generations_used = 0;
  std::optional<std::int32_t> generations_limit;  // none: unlimited
  std::optional<std::int32_t> remaining;
  bool can_generate = true;
  std::optional<std::string> next_reset_at;  // "%Y-%m-%d"

  core::Json to_json() const;
};

// The plan's limit per period; none when unlimited, 1 for an unknown tenant or plan.
std::expected<std::optional<std::int32_t>, AiError> get_plan_ai_limit(const db::AppDatabase& db,
                                                                      std::string_view tenant_id);

// Creates the tenant's row when missing, copies the plan's limit, resets a due period and
// gives the status.
std::expected<QuotaStatus, AiError> get_quota(const db::AppDatabase& db, std::string_view tenant_id);

// Counts one generation when the quota still allows one (QuotaExceeded otherwise) and gives
// the generations left afterwards (none: unlimited).
std::expected<std::optional<std::int32_t>, AiError> consume_quota(const db::AppDatabase& db,
                                                                  std::string_view tenant_id);

}  // namespace ai
