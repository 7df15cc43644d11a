/*
 * Implements the admin side of invitations and the tenant's invitation listings on top of the
 * invitation store. Each command resolves the session's user and tenant, using
 * get_current_admin_and_tenant with its own refusal text where only admins may act, and then works
 * on that tenant only. invite serves both the sending and the silent creation commands and differs
 * only in whether it tries the e-mail. pending_invitations serves both listings and decides for
 * each caller whether the invitations keep their tokens.
 */
#include "org/invitation_commands.hpp"

#include "auth/admin_access.hpp"
#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "org/invitation_email.hpp"
#include "org/invitation_link.hpp"
#include "org/invitation_store.hpp"

namespace org {
namespace {

using app::CommandResult;
using auth::get_current_admin_and_tenant;

// Refusal texts handed to get_current_admin_and_tenant; the tenant listing reuses the inviting
// one.
constexpr std::string_view kOnlyAdminsInvite = "Only admins can invite users";
constexpr std::string_view kOnlyAdminsCancel = "Only admins can cancel invitations";

// Best effort: nothing here can fail the invitation that was stored. Whether a message went out.
bool email_invitee(const app::AppState& state, const models::User& inviter, const models::Tenant& tenant,
                   const models::Invitation& invitation) {
  // Without INVITE_URL_BASE there is no link to send, so the message is skipped and reported as
  // not sent.
  auto base = invite_url_base();
  if (!base) return false;
  // The names are joined with one space even when one is empty, so first name "Ann" with an empty
  // last name gives "Ann ".
  const std::string inviter_name = inviter.first_name + " " + inviter.last_name;
  const std::string link = invitation_link(*base, invitation.token);
  return deliver_invitation_email(state, tenant.id,
                           invitation_email({.recipient = invitation.email,
                                             .inviter_name = inviter_name,
                                             .organization_name = tenant.name,
                                             .role = invitation.role,
                                             .link = link}));
}

CommandResult pending_invitations(const db::AppDatabase& db, const models::User& user, const models::Tenant& tenant) {
  auto list = get_tenant_invitations(db, tenant.id);
  if (!list) return std::unexpected(list.error().text());
  // The token is the secret part of the invitation link, so for non-admins each invitation goes
  // out through without_token.
  const bool admin = user.role == models::UserRole::Admin;
  core::Json out = core::Json::array();
  for (const auto& invitation : *list) out.push_back(admin ? core::Json(invitation) : without_token(invitation));
  return out;
}

CommandResult invite(const app::AppState& state, const app::Args& args, bool send_email) {
  const auto& db = *state.app_db;
  auto current = get_current_admin_and_tenant(db, kOnlyAdminsInvite);
  if (!current) return std::unexpected(current.error());
  const auto& [user, tenant] = *current;
  // The e-mail and role go in as given, while the tenant and inviter come from the session.
  auto invitation = create_invitation(db, tenant.id, args.text("email"), args.text("role"), user.id);
  if (!invitation) return std::unexpected(invitation.error().text());
  core::Json answer(*invitation);
  // The interface says "sent" only when a message went out.
  if (send_email) answer["email_sent"] = email_invitee(state, user, tenant, *invitation);
  return answer;
}

}  // namespace

CommandResult send_invitation_command(const app::Args& args, app::CommandContext& context) {
  return invite(*context.state, args, true);
}

CommandResult create_invitation_command(const app::Args& args, app::CommandContext& context) {
  return invite(*context.state, args, false);
}

CommandResult get_pending_invitations_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // Any member of the tenant may list; pending_invitations hides the tokens from non-admins.
  return pending_invitations(db, current->first, current->second);
}

CommandResult get_tenant_invitations_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = get_current_admin_and_tenant(db, kOnlyAdminsInvite);
  if (!current) return std::unexpected(current.error());
  // Only admins get here, so every invitation keeps its token.
  return pending_invitations(db, current->first, current->second);
}

CommandResult cancel_invitation_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = get_current_admin_and_tenant(db, kOnlyAdminsCancel);
  if (!current) return std::unexpected(current.error());
  const std::string id = args.text("invitationId");
  auto invitation = get_invitation_by_id(db, id);
  if (!invitation) return std::unexpected(invitation.error().text());
  // Another tenant's invitation is as good as none.
  if (!*invitation || (*invitation)->tenant_id != current->second.id) return core::Json(false);
  // Runs only after the tenant check; the answer is false when the row is already gone by the time
  // of the delete.
  auto deleted = delete_invitation(db, id);
  if (!deleted) return std::unexpected(deleted.error().text());
  return core::Json(*deleted);
}

}  // namespace org
