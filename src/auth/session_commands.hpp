// Command bodies of the sign-in and the session: "auth_login", "auth_get_session",
// "auth_is_authenticated", "auth_logout", "get_current_user" and "get_current_tenant".
// Safe from any worker thread.
#pragma once

#include "command/command.hpp"

namespace auth {

app::CommandResult auth_login(const app::Args& args, app::CommandContext& context);
app::CommandResult auth_get_session(const app::Args& args, app::CommandContext& context);
app::CommandResult auth_is_authenticated(const app::Args& args, app::CommandContext& context);
app::CommandResult auth_logout(const app::Args& args, app::CommandContext& context);
app::CommandResult get_current_user(const app::Args& args, app::CommandContext& context);
app::CommandResult get_current_tenant(const app::Args& args, app::CommandContext& context);

}  // namespace auth
