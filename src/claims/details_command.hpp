// The details of one of the current tenant's claimed leads: the claim with its flags and
// note, its court record as the claim shows it, the lead's charges and calendar events.
// Read only; a viewer may call it. Each call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace claims {

// "Claimed lead not found" for an id that names no claim of the current tenant.
app::CommandResult get_claimed_lead_details_command(const app::Args& args, app::CommandContext& context);

}  // namespace claims
