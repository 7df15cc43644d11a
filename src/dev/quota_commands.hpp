// The developer console's quota commands: a tenant's usage against its plan, the claims of
// all tenants, and the reset of one kind of usage. Each passes the developer access check
// first. Safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace dev {

// `tenantId`; answers {quotas} with the six lines, "Record not found" for an unknown tenant.
app::CommandResult dev_get_quota_usage(const app::Args& args, app::CommandContext& context);
// `limit`, `offset` (optional); answers {quotas} with one claim line per tenant.
app::CommandResult dev_list_all_quotas(const app::Args& args, app::CommandContext& context);
// `request` (DevResetQuotaRequest); answers the tenant's six lines after the reset.
app::CommandResult dev_reset_quota(const app::Args& args, app::CommandContext& context);

}  // namespace dev
