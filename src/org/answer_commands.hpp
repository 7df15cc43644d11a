// The invitee's side of invitations: the pending invitations addressed to the signed-in
// user's e-mail address, from any tenant, and accepting (a membership with the invited role,
// not primary) or declining (the invitation deleted) one of them. The current tenant never
// changes here. Each call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace org {

app::CommandResult get_my_pending_invitations_command(const app::Args& args, app::CommandContext& context);
// `invitationId`. Answers whether the invitation was stamped accepted.
app::CommandResult accept_org_invitation_command(const app::Args& args, app::CommandContext& context);
// `invitationId`. Answers whether the invitation was deleted.
app::CommandResult decline_org_invitation_command(const app::Args& args, app::CommandContext& context);

}  // namespace org
