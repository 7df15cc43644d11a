// The signed-in user and the current tenant, resolved from the process-wide session for
// every command that acts for a tenant. Safe from any thread; holds the session lock for
// its lookups only.
#pragma once

#include <expected>
#include <string>
#include <utility>

#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace auth {

// The user mapped to the session's subject and that user's current tenant. Every failure
// (no session, no mapping, no user or tenant row, a database error) is "Not authenticated".
std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_user_and_tenant(
    const db::AppDatabase& db);

}  // namespace auth
