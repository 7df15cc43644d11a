// Who may do what in a tenant's cloud storage: the permissions of a role on a path (by its
// top-level folder, and under "users" by the personal folder), the check of one named action,
// and the filter of a listing. Pure functions; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "models/storage_item.hpp"
#include "models/user_role.hpp"
#include "storage/providers/storage_error.hpp"

namespace storage::access {

struct Permissions {
  bool read = false;
  bool write = false;
  bool delete_ = false;

  friend bool operator==(const Permissions&, const Permissions&) = default;
};

// The path is judged without its leading and trailing "/"; segments compare exactly.
Permissions get_permissions(std::string_view path, std::string_view user_id, models::UserRole role);

// The path's permissions when the action ("read", "list", "download", "write", "upload",
// "create" or "delete", exactly) is allowed; otherwise PermissionDenied with "User does not
// have <action> permission for <trimmed path>". Unknown actions are refused for everyone.
std::expected<Permissions, providers::StorageError> check_access(std::string_view path, std::string_view user_id,
                                                                 models::UserRole role, std::string_view action);

// Keeps, in their order, the entries whose path the user may read.
void filter_visible_items(std::vector<models::StorageItem>& items, std::string_view user_id, models::UserRole role);

}  // namespace storage::access
