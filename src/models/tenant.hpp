// A tenant (an organization, that is a firm) and the name, limits and flags of its plan.
// Plain values written to JSON for the interface, never read from it; safe to copy anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace models {

// The plan as a tenant carries it. Every field may be empty: an empty limit is unlimited.
struct SubscriptionPlan {
  std::optional<std::string> plan_name;
  std::optional<std::int32_t> max_users;
  std::optional<std::int32_t> max_leads_daily;
  std::optional<std::int32_t> max_leads_monthly;
  std::optional<std::int32_t> max_enrichments_daily;
  std::optional<std::int32_t> max_enrichments_monthly;
  std::optional<std::int32_t> max_address_validations_daily;
  std::optional<std::int32_t> max_address_validations_monthly;
  std::optional<std::int32_t> max_storage_mb;
  std::optional<std::int32_t> max_saved_searches;
  std::optional<std::int32_t> max_webhooks;
  std::optional<std::int32_t> max_exports_daily;
  std::optional<std::int32_t> max_presorts_daily;
  std::optional<std::int32_t> max_presorts_monthly;
  std::optional<bool> api_access_enabled;
  std::optional<bool> storage_enabled;
  std::optional<bool> third_party_storage_enabled;
};

struct Tenant {
  std::string id;
  std::string name;
  std::optional<std::string> address;
  std::optional<std::string> usps_mailer_id;
  std::string plan_id;
  std::optional<std::string> plan_period_start;
  std::optional<std::string> plan_period_end;
  std::optional<std::string> stripe_customer_id;
  std::string created_at;
  std::string updated_at;
  // Written flattened: its seventeen keys follow updated_at; absent, none of them is written.
  std::optional<SubscriptionPlan> plan;
};

void to_json(core::Json& json, const SubscriptionPlan& plan);
void to_json(core::Json& json, const Tenant& tenant);

}  // namespace models
