/*
 * Serves the invitee's three commands, and each one first resolves the signed-in user and tenant,
 * returning that error unchanged when there is none. Listing hands the user's e-mail and the
 * current time to the store. Accepting and declining both pass the invitation through
 * addressed_to, which turns a lookup into one of the fixed error texts. Acceptance runs inside a
 * database transaction on a locked row. Declining reads without a lock and deletes by id.
 */
#include "org/answer_commands.hpp"

#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "core/lower_case.hpp"
#include "core/utc_time.hpp"
#include "db/transaction.hpp"
#include "org/invitation_store.hpp"
#include "org/membership_store.hpp"

namespace org {
namespace {

using app::CommandResult;

// Error texts sent to the interface as the command's error; they are views, copied into a
// std::string at each use.
constexpr std::string_view kNotFound = "Invitation not found";
constexpr std::string_view kNotForYou = "This invitation is not for you";
constexpr std::string_view kAlreadyAccepted = "This invitation has already been accepted";
constexpr std::string_view kExpired = "This invitation has expired";

template <class T>
using Answer = std::expected<T, std::string>;

// The invitation, when there is one addressed to `user` (e-mail texts equal in lower case).
Answer<models::Invitation> addressed_to(const DbResult<std::optional<models::Invitation>>& found,
                                        const models::User& user) {
  // A database failure passes through as its own text before the absent case, so a failed lookup
  // never reads as Invitation not found.
  if (!found) return std::unexpected(found.error().text());
  if (!*found) return std::unexpected(std::string(kNotFound));
  if (core::to_lower_unicode((*found)->email) != core::to_lower_unicode(user.email))
    return std::unexpected(std::string(kNotForYou));
  return **found;
}

// Everything of an acceptance after BEGIN: the invitation stays locked until the end, so a
// second acceptance waits and then finds it accepted.
Answer<bool> accept_in_transaction(db::PgConnection& c, const models::User& user, std::string_view id) {
  auto invitation = addressed_to(lock_invitation(c, id), user);
  if (!invitation) return std::unexpected(invitation.error());
  if (invitation->accepted_at) return std::unexpected(std::string(kAlreadyAccepted));
  // The stored expires_at text is compared with the current time's RFC 3339 text, so an invitation
  // expiring exactly now counts as expired.
  if (!(invitation->expires_at > core::now_rfc3339())) return std::unexpected(std::string(kExpired));
  // A failed membership insert returns before the stamp, so the invitation is never marked
  // accepted without the membership.
  if (auto added = add_user_to_tenant(c, user.id, invitation->tenant_id, invitation->role, false); !added)
    return std::unexpected(added.error().text());
  auto accepted = accept_invitation(c, id);
  if (!accepted) return std::unexpected(accepted.error().text());
  return *accepted;
}

}  // namespace

CommandResult get_my_pending_invitations_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // Passing now lets the store drop expired and accepted invitations in the query itself.
  auto list = get_pending_invitations_for_email(db, current->first.email, core::now_rfc3339());
  if (!list) return std::unexpected(list.error().text());
  return core::Json(*list);
}

CommandResult accept_org_invitation_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // The id is used as given; an unknown id ends as Invitation not found from addressed_to.
  const std::string id = args.text("invitationId");
  // The membership and the acceptance stamp together, or neither.
  auto accepted =
      db::in_transaction(db, [&](db::PgConnection& c) { return accept_in_transaction(c, current->first, id); });
  if (!accepted) return std::unexpected(accepted.error());
  return core::Json(*accepted);
}

CommandResult decline_org_invitation_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const std::string id = args.text("invitationId");
  // Accepted and expired invitations addressed to the user may be declined too.
  auto invitation = addressed_to(get_invitation_by_id(db, id), current->first);
  if (!invitation) return std::unexpected(invitation.error());
  // Deletes by id alone, so the addressed_to check above is the only thing that limits declining
  // to the invitee's own invitations.
  auto deleted = delete_invitation(db, id);
  if (!deleted) return std::unexpected(deleted.error().text());
  return core::Json(*deleted);
}

}  // namespace org
