// The developer console's invitations: invite an address into any tenant on its behalf, list
// a tenant's open invitations and withdraw any invitation. They use the organization
// invitation store, so an invitation made here is accepted like any other; no e-mail is sent.
// Each passes the developer access check first. Safe to run any number at once.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "command/command.hpp"

namespace dev {

// The trimmed, fully lower-cased address ("Email is required" when nothing is left).
std::expected<std::string, std::string> invitation_email(std::string_view email);
// The trimmed, lower-cased role when it is admin or member ("Role must be 'admin' or 'member'").
std::expected<std::string, std::string> invitation_role(std::string_view role);

// `tenantId`, `email`, `role`; answers {invitation, tenant_name}. The inviter is the
// signed-in developer.
app::CommandResult dev_send_invitation(const app::Args& args, app::CommandContext& context);
// `tenantId`; the open invitations, newest first.
app::CommandResult dev_list_tenant_invitations(const app::Args& args, app::CommandContext& context);
// `invitationId`; true when an invitation (of any tenant, in any state) was deleted.
app::CommandResult dev_cancel_invitation(const app::Args& args, app::CommandContext& context);

}  // namespace dev
