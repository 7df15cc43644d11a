// The developer console's statements on users: the summary with the name of the current
// tenant, the paged search by e-mail and names, a tenant's members, creation and edits. Only
// the users table is written; each statement commits on its own. Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "dev/listing.hpp"
#include "dev/store_support.hpp"
#include "dev/user_records.hpp"

namespace dev {

// The page of users whose e-mail, first or last name matches, newest first, and the count.
DbResult<std::pair<std::vector<DevUserInfo>, std::int64_t>> list_users(const db::AppDatabase& db,
                                                                       const ListQuery& query);
DbResult<std::optional<DevUserInfo>> get_user(const db::AppDatabase& db, std::string_view user_id);
// The tenant's members with their membership role there, by first and last name.
DbResult<std::vector<DevUserInfo>> get_tenant_users(const db::AppDatabase& db, std::string_view tenant_id);
// Inserts the user under `id`, active, created now; no membership is written.
DbResult<void> create_user(const db::AppDatabase& db, std::string_view id, const DevCreateUserRequest& request);
// The role, then the first and the last name, each when the request carries it.
DbResult<void> update_user(const db::AppDatabase& db, const DevUpdateUserRequest& request);

}  // namespace dev
