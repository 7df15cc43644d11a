// The address-validation commands of the claimed-lead pages: one lead (claimedLeadId) and a
// list one lead after another (claimedLeadIds), and a list as one paced batch that reports
// its progress in events. Not for viewers.
#pragma once

#include "command/command.hpp"

namespace validation {

app::CommandResult validate_address_command(const app::Args& args, app::CommandContext& context);
// Answers a list of items, never an error.
app::CommandResult validate_addresses_bulk_command(const app::Args& args, app::CommandContext& context);
// One item per lead the batch read (none for the ids past the quota).
app::CommandResult validate_addresses_parallel_command(const app::Args& args, app::CommandContext& context);

}  // namespace validation
