// Users as the developer console lists, shows, creates and edits them. Plain values; safe to
// copy anywhere.
#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace dev {

struct DevUserInfo {
  std::string id;
  std::string email;
  std::string first_name;
  std::string last_name;
  std::string role;  // the user's own role, or the membership's in a tenant's member list
  std::string tenant_id;  // the user's current tenant
  std::optional<std::string> tenant_name;  // empty when no tenant has that id
  std::string created_at;

  core::Json to_json() const;
};

// Every field is stored exactly as sent.
struct DevCreateUserRequest {
  std::string email;
  std::string first_name;
  std::string last_name;
  std::string role;
  std::string tenant_id;

  static core::reader::Result<DevCreateUserRequest> read(const core::Json& value);
};

struct DevUpdateUserRequest {
  std::string user_id;
  std::optional<std::string> role;  // absent or null: unchanged, likewise the names
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;

  static core::reader::Result<DevUpdateUserRequest> read(const core::Json& value);
};

}  // namespace dev
