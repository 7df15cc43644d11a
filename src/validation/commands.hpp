// The address-validation commands of the claimed-lead pages: one lead (claimedLeadId) and a
// list one lead after another (claimedLeadIds). Not for viewers.
#pragma once

#include "app/command.hpp"

namespace validation {

app::CommandResult validate_address_command(const app::Args& args, app::CommandContext& context);
// Answers a list of items, never an error.
app::CommandResult validate_addresses_bulk_command(const app::Args& args, app::CommandContext& context);

}  // namespace validation
