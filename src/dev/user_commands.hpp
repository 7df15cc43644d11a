// The developer console's user commands: list and search, show, create and edit any user,
// and list a tenant's members. Each passes the developer access check first. Safe to run
// any number at once.
#pragma once

#include "command/command.hpp"

namespace dev {

// `limit`, `offset`, `search` (all optional); answers {users, total}.
app::CommandResult dev_list_users(const app::Args& args, app::CommandContext& context);
// `userId`; "User not found".
app::CommandResult dev_get_user(const app::Args& args, app::CommandContext& context);
// `request` (DevCreateUserRequest); answers the new user.
app::CommandResult dev_create_user(const app::Args& args, app::CommandContext& context);
// `request` (DevUpdateUserRequest); answers the user after the change.
app::CommandResult dev_update_user(const app::Args& args, app::CommandContext& context);
// `tenantId`; the members with their membership role there (an unknown tenant has none).
app::CommandResult dev_get_tenant_users(const app::Args& args, app::CommandContext& context);

}  // namespace dev
