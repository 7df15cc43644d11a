// Tenants as the developer console lists, shows, creates and edits them. Plain values; safe
// to copy anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace dev {

struct DevTenantInfo {
  std::string id;
  std::string name;
  std::optional<std::string> plan_id;
  std::optional<std::string> plan_name;  // empty when no plan has the tenant's plan id
  std::string created_at;
  std::int64_t user_count = 0;  // membership rows, not users whose current tenant it is
  std::int64_t claimed_leads_count = 0;

  core::Json to_json() const;
};

struct DevCreateTenantRequest {
  std::string name;
  std::optional<std::string> plan_id;  // absent or null: the default plan

  static core::reader::Result<DevCreateTenantRequest> read(const core::Json& value);
};

struct DevUpdateTenantRequest {
  std::string tenant_id;
  std::optional<std::string> name;     // absent or null: unchanged
  std::optional<std::string> plan_id;  // absent or null: unchanged

  static core::reader::Result<DevUpdateTenantRequest> read(const core::Json& value);
};

}  // namespace dev
