// Subscription plans as the developer console shows, creates and edits them, and the request
// that puts a tenant on a plan. The eleven limits travel in one fixed order (kPlanLimits), so
// records, statements and JSON cannot disagree on it. Plain values; safe to copy anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace dev {

// A limit's key in records and requests and the plan column behind it.
struct PlanLimitField {
  std::string_view key;
  std::string_view column;
};

inline constexpr std::size_t kPlanLimitCount = 11;
// The eleven limits in record order; the AI period limit is called "monthly" by the console.
inline constexpr std::array<PlanLimitField, kPlanLimitCount> kPlanLimits = {{
    {"max_leads_daily", "max_leads_daily"},
    {"max_leads_monthly", "max_leads_monthly"},
    {"max_enrichments_daily", "max_enrichments_daily"},
    {"max_enrichments_monthly", "max_enrichments_monthly"},
    {"max_exports_daily", "max_exports_daily"},
    {"max_address_validations_daily", "max_address_validations_daily"},
    {"max_address_validations_monthly", "max_address_validations_monthly"},
    {"max_ai_generations_daily", "max_ai_generations_daily"},
    {"max_ai_generations_monthly", "max_ai_generations_period"},
    {"max_presorts_daily", "max_presorts_daily"},
    {"max_presorts_monthly", "max_presorts_monthly"},
}};

// A limit; empty is unlimited (NULL).
using Limit = std::optional<std::int32_t>;
using Limits = std::array<Limit, kPlanLimitCount>;

struct DevPlanInfo {
  std::string id;
  std::string name;
  Limits limits;
  std::optional<bool> storage_enabled;
  Limit max_storage_mb;
  std::int64_t tenant_count = 0;  // tenants whose plan_id names this plan

  core::Json to_json() const;
};

struct DevCreatePlanRequest {
  std::string name;
  Limits limits;  // absent or null: unlimited
  std::optional<bool> storage_enabled;  // absent or null: false
  Limit max_storage_mb;

  // By key from an object, or from an array of the 14 fields in order; the reader's text.
  static core::reader::Result<DevCreatePlanRequest> read(const core::Json& value);
};

// An update keeps every field it does not carry. A limit sent as null becomes unlimited, so
// limits have three states: absent (outer empty), null (inner empty) and a value.
struct DevUpdatePlanRequest {
  std::string plan_id;
  std::optional<std::string> name;  // absent or null: unchanged
  std::array<std::optional<Limit>, kPlanLimitCount> limits;
  std::optional<bool> storage_enabled;  // absent or null: unchanged
  std::optional<Limit> max_storage_mb;

  // By key from an object, or from an array of all 15 fields in order; the reader's text.
  static core::reader::Result<DevUpdatePlanRequest> read(const core::Json& value);
};

struct DevAssignPlanRequest {
  std::string tenant_id;
  std::string plan_id;

  static core::reader::Result<DevAssignPlanRequest> read(const core::Json& value);
};

}  // namespace dev
