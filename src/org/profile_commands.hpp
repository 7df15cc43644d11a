// The settings screens' commands: an admin changes the current tenant's name and address or
// its USPS Mailer ID, and any signed-in user its own first and last name. Input is trimmed
// and checked before anything is written; each answers the record as read back. Each call
// is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace org {

// `name`, `address` (text, null or absent). Answers the tenant.
app::CommandResult update_tenant_details_command(const app::Args& args, app::CommandContext& context);
// `uspsMailerId` (text, null or absent; blank clears it). Answers the tenant.
app::CommandResult update_tenant_mailer_id_command(const app::Args& args, app::CommandContext& context);
// `firstName`, `lastName`. Answers the user.
app::CommandResult update_user_profile_command(const app::Args& args, app::CommandContext& context);

}  // namespace org
