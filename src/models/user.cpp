/*
 * Writes a user as eleven JSON keys. password_hash is never written, and role is assigned as a
 * UserRole, which has its own to_json writing its text.
 */
#include "models/user.hpp"

namespace models {

using core::nullable;

void to_json(core::Json& json, const User& u) {
  json = core::Json::object();
  json["id"] = u.id;
  json["tenant_id"] = u.tenant_id;
  json["email"] = u.email;
  json["phone"] = nullable(u.phone);
  json["first_name"] = u.first_name;
  json["last_name"] = u.last_name;
  json["role"] = u.role;
  json["avatar_url"] = nullable(u.avatar_url);
  json["is_active"] = u.is_active;
  json["created_at"] = u.created_at;
  json["updated_at"] = u.updated_at;
}

}  // namespace models
