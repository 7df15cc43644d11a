// The one gate between a command and tenant data: the signed-in user, found through the
// session's subject, and the user's current tenant. Safe from any thread; it holds the
// session lock only for the user (and tenant) lookup, never for the caller's own work.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace auth {

inline constexpr std::string_view kNotAuthenticated = "Not authenticated";

// Whether a session is held now (someone has signed in and not out); reads no database.
bool has_session();

// The signed-in user, with its role in its current tenant, read while the session lock is
// held; none for every failure (no session, no user mapping, no user row, a database failure).
std::optional<models::User> signed_in_user(const db::AppDatabase& db);

// The signed-in user and its current tenant (the user's tenant_id). Every failure is the
// one text "Not authenticated": no session, no user mapping for the subject, no user row,
// no tenant row, or any database failure (its message is dropped). Writes nothing and does
// not look at the session's expiry, the user's is_active or its membership.
std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_user_and_tenant(
    const db::AppDatabase& db);

}  // namespace auth
