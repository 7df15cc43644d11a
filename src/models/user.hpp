// A person with a current tenant and the role that counts there. A plain value written to
// JSON for the interface (never with its password hash); safe to copy anywhere.
#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"
#include "models/user_role.hpp"

namespace models {

struct User {
  std::string id;
  std::string tenant_id;  // the current tenant
  std::string email;
  std::optional<std::string> phone;
  std::optional<std::string> password_hash;  // carried, never written
  std::string first_name;
  std::string last_name;
  UserRole role;  // the membership role in the current tenant, else the user's own
  std::optional<std::string> avatar_url;
  bool is_active = true;
  std::string created_at;
  std::string updated_at;
};

void to_json(core::Json& json, const User& user);

}  // namespace models
