// The commands that set and clear a claimed lead's outreach and outcome flags and store its
// note, for members and admins of the current tenant; a viewer is refused. Each answers
// null. Each call is independent; safe to run any number at once.
#pragma once

#include "claims/outreach_store.hpp"
#include "command/command.hpp"

namespace claims {

// The body of the flag's command: `claimedLeadId` and `value`.
app::Handler set_outreach_flag_command(OutreachFlag flag);

// `claimedLeadId` and `notes` (text, null or absent: no note).
app::CommandResult update_claimed_lead_notes_command(const app::Args& args, app::CommandContext& context);

}  // namespace claims
