/*
 * Answers the question of who is signed in. It takes the session lock, reads the held session's
 * subject and looks it up in the database while still holding the lock. Every failure collapses to
 * none, or to the single not-authenticated text. Callers get copies, so their own work runs after
 * the lock is released.
 */
#include "auth/current_user.hpp"

#include "auth/current_session.hpp"

namespace auth {

bool has_session() { return CURRENT_SESSION.lock()->has_value(); }

std::optional<models::User> signed_in_user(const db::AppDatabase& db) {
  auto session = CURRENT_SESSION.lock();
  if (!session->has_value()) return std::nullopt;
  // The subject is first mapped to a local user id and then read as a user row, two lookups under
  // one lock.
  auto local_id = db.get_local_id_by_auth_provider_id((*session)->user.sub, "user");
  // A failed lookup and a lookup that finds no mapping both give none.
  if (!local_id || !*local_id) return std::nullopt;
  auto user = db.get_user_by_id(**local_id);
  if (!user || !*user) return std::nullopt;
  return std::move(**user);
}

std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_user_and_tenant(
    const db::AppDatabase& db) {
  // The user and tenant in one round trip, every command starting with it.
  auto session = CURRENT_SESSION.lock();
  if (!session->has_value()) return std::unexpected(std::string(kNotAuthenticated));
  // One joined lookup by subject replaces the two steps above. Its database error text is dropped
  // in favour of kNotAuthenticated.
  auto found = db.get_user_and_tenant_by_auth_provider_id((*session)->user.sub);
  if (!found || !*found) return std::unexpected(std::string(kNotAuthenticated));
  return std::move(**found);
}

}  // namespace auth
