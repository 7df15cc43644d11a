// The gate of the commands that only an admin of the current tenant may use: the signed-in
// user and its current tenant, refused with the command's own text when the user's role
// there is not admin. Reads only; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace auth {

// get_current_user_and_tenant ("Not authenticated"), then `refusal` unless the user is
// an admin in its current tenant.
std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_admin_and_tenant(
    const db::AppDatabase& db, std::string_view refusal);

}  // namespace auth
