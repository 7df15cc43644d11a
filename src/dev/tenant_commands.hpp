// The developer console's tenant commands: list and search, show, create and edit any
// tenant by its id. Each passes the developer access check first. Safe to run any number at
// once.
#pragma once

#include "command/command.hpp"

namespace dev {

// `limit`, `offset`, `search` (all optional); answers {tenants, total}.
app::CommandResult dev_list_tenants(const app::Args& args, app::CommandContext& context);
// `tenantId`; "Tenant not found".
app::CommandResult dev_get_tenant(const app::Args& args, app::CommandContext& context);
// `request` (DevCreateTenantRequest); answers the new tenant.
app::CommandResult dev_create_tenant(const app::Args& args, app::CommandContext& context);
// `request` (DevUpdateTenantRequest); answers the tenant after the change.
app::CommandResult dev_update_tenant(const app::Args& args, app::CommandContext& context);

}  // namespace dev
