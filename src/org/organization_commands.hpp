// The organization commands of the interface: create an organization (its creator its only
// admin), list the signed-in user's memberships, switch the current tenant, and list the
// current tenant's members with their roles there. Any signed-in user may call them. Each
// call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace org {

// `name`, stored as given. Answers the new tenant; the current tenant stays.
app::CommandResult create_organization_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_user_tenants_command(const app::Args& args, app::CommandContext& context);
// `tenantId`: one of the user's memberships. Answers that tenant, now current.
app::CommandResult switch_tenant_command(const app::Args& args, app::CommandContext& context);
app::CommandResult get_team_members_command(const app::Args& args, app::CommandContext& context);

}  // namespace org
