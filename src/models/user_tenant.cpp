/*
 * Writes one user-tenant membership as a seven-key JSON object. None of its fields passes through
 * nullable.
 */
#include "models/user_tenant.hpp"

namespace models {

void to_json(core::Json& json, const UserTenant& m) {
  json = core::Json::object();
  json["id"] = m.id;
  json["user_id"] = m.user_id;
  json["tenant_id"] = m.tenant_id;
  json["tenant_name"] = m.tenant_name;
  json["role"] = m.role;
  json["is_primary"] = m.is_primary;
  json["joined_at"] = m.joined_at;
}

}  // namespace models
