// The admin side of invitations: invite an e-mail address into the current tenant (with the
// invitation e-mail, best effort), list the tenant's pending invitations, and withdraw one.
// The tenant and the inviter are always the session's, whatever the arguments say. Each call
// is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace org {

// `email`, `role` as given; admins only. Answers the new invitation.
app::CommandResult send_invitation_command(const app::Args& args, app::CommandContext& context);
// `tenantId`, `email`, `role`, `invitedBy` (the ids unused); admins only; no e-mail.
app::CommandResult create_invitation_command(const app::Args& args, app::CommandContext& context);
// Any member; the link token only for admins.
app::CommandResult get_pending_invitations_command(const app::Args& args, app::CommandContext& context);
// `tenantId` (unused); admins only.
app::CommandResult get_tenant_invitations_command(const app::Args& args, app::CommandContext& context);
// `invitationId`; admins only. Answers whether an invitation of the current tenant went.
app::CommandResult cancel_invitation_command(const app::Args& args, app::CommandContext& context);

}  // namespace org
