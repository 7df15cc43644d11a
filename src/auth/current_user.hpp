// The signed-in user and its current tenant, from the session's subject through the
// identity-provider mapping. Holds the session lock through its lookups, so concurrent
// callers pass one after another. Safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <utility>

#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace auth {

// "Not authenticated" when there is no session, no mapping, no user or tenant row, or a lookup fails.
std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_user_and_tenant(
    const db::AppDatabase& db);

}  // namespace auth
