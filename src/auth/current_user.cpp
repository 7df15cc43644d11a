#include "auth/current_user.hpp"

#include "auth/current_session.hpp"

namespace auth {

std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_user_and_tenant(
    const db::AppDatabase& db) {
  const std::string denied = "Not authenticated";
  auto session = CURRENT_SESSION.lock();
  if (!session->has_value()) return std::unexpected(denied);

  // Database errors are not shown: to the caller they mean nobody is signed in.
  auto local_id = db.get_local_id_by_auth_provider_id((*session)->user.sub, "user");
  if (!local_id || !*local_id) return std::unexpected(denied);
  auto user = db.get_user_by_id(**local_id);
  if (!user || !*user) return std::unexpected(denied);
  auto tenant = db.get_tenant_by_id((*user)->tenant_id);
  if (!tenant || !*tenant) return std::unexpected(denied);
  return std::pair{std::move(**user), std::move(**tenant)};
}

}  // namespace auth
