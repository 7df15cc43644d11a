// The gate of the commands that change tenant data: the signed-in user and its current
// tenant, refused when the user is a viewer there. Safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace auth {

// The one answer to a viewer who tries to change tenant data.
inline constexpr std::string_view kViewerRefused = "Viewers have read-only access";

// get_current_user_and_tenant, then kViewerRefused when the user's role in its current
// tenant is viewer. Reads only.
std::expected<std::pair<models::User, models::Tenant>, std::string> get_current_editor_and_tenant(
    const db::AppDatabase& db);

}  // namespace auth
