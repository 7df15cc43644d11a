#include "auth/current_user.hpp"

#include "auth/current_session.hpp"

namespace auth {

std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_user_and_tenant(
    const db::AppDatabase& db) {
  const auto refused = [] { return std::unexpected(std::string("Not authenticated")); };
  auto session = CURRENT_SESSION.lock();
  if (!*session) return refused();
  auto local = db.get_local_id_by_auth_provider_id((*session)->user.sub, "user");
  if (!local || !*local) return refused();
  auto user = db.get_user_by_id(**local);
  if (!user || !*user) return refused();
  auto tenant = db.get_tenant_by_id((*user)->tenant_id);
  if (!tenant || !*tenant) return refused();
  return std::pair{std::move(**user), std::move(**tenant)};
}

}  // namespace auth
