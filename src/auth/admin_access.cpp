#include "auth/admin_access.hpp"

#include "auth/current_user.hpp"

namespace auth {

std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_admin_and_tenant(
    const db::AppDatabase& db, std::string_view refusal) {
  auto current = get_current_user_and_tenant(db);
  if (!current) return current;
  // The user was read with the role of its membership in its current tenant.
  if (current->first.role != models::UserRole::Admin) return std::unexpected(std::string(refusal));
  return current;
}

}  // namespace auth
