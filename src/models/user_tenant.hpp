// One membership of a user in a tenant, with the tenant's name. A plain value written to
// JSON for the interface; safe to copy anywhere.
#pragma once

#include <string>

#include "core/json.hpp"
#include "models/user_role.hpp"

namespace models {

struct UserTenant {
  std::string id;
  std::string user_id;
  std::string tenant_id;
  std::string tenant_name;
  UserRole role;
  bool is_primary = false;
  std::string joined_at;
};

void to_json(core::Json& json, const UserTenant& membership);

}  // namespace models
