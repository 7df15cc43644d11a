/*
 * Developer commands that invite an address into any tenant, list a tenant's invitations and
 * delete one, each wrapped in developer_only. Sending validates the address and role, checks that
 * the tenant exists and has no pending invitation for the address, then creates it with the
 * signed-in user as inviter.
 */
#include "dev/invitation_commands.hpp"

#include <algorithm>

#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "core/unicode_case.hpp"
#include "core/utf8.hpp"
#include "dev/guard.hpp"
#include "org/invitation_store.hpp"

namespace dev {
namespace {

using app::CommandResult;

std::string normalised(std::string_view text) { return core::to_lower_full(core::trim_white_space(text)); }

// "An invitation for <email> is already pending" while the tenant has an open one for that
// address in any letter case.
std::expected<void, std::string> no_open_invitation(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::string& email) {
  auto open = org::get_tenant_invitations(db, tenant_id);
  if (!open) return std::unexpected(open.error().text());
  // The stored address is lowered too, since `email` arrives normalised; any match in the returned
  // list counts.
  const bool pending = std::any_of(open->begin(), open->end(), [&](const models::Invitation& invitation) {
    return core::to_lower_full(invitation.email) == email;
  });
  if (pending) return std::unexpected("An invitation for " + email + " is already pending");
  return {};
}

CommandResult send(const db::AppDatabase& db, const app::Args& args) {
  // This is read first: without a signed-in user and tenant, nothing else is checked.
  auto inviter = auth::get_current_user_and_tenant(db);
  if (!inviter) return std::unexpected(inviter.error());
  auto email = invitation_email(args.text("email"));
  if (!email) return std::unexpected(email.error());
  auto role = invitation_role(args.text("role"));
  if (!role) return std::unexpected(role.error());
  // The tenant id is used as given, not trimmed; an unknown one answers "Tenant not found" before
  // any invitation is looked at.
  const std::string tenant_id = args.text("tenantId");
  auto tenant = db.get_tenant_by_id(tenant_id);
  if (!tenant) return std::unexpected(tenant.error().text());
  if (!*tenant) return std::unexpected(std::string("Tenant not found"));
  if (auto free = no_open_invitation(db, tenant_id, *email); !free) return std::unexpected(free.error());
  // inviter->first is the signed-in user whose id is recorded as the inviter.
  auto invitation = org::create_invitation(db, tenant_id, *email, *role, inviter->first.id);
  if (!invitation) return std::unexpected(invitation.error().text());
  core::Json answer = core::Json::object();
  answer["invitation"] = *invitation;
  answer["tenant_name"] = (*tenant)->name;
  return answer;
}

}  // namespace

std::expected<std::string, std::string> invitation_email(std::string_view email) {
  std::string address = normalised(email);
  if (address.empty()) return std::unexpected(std::string("Email is required"));
  return address;
}

std::expected<std::string, std::string> invitation_role(std::string_view role) {
  std::string name = normalised(role);
  // Example: " Admin " gives "admin"; "owner" or an empty role fails.
  if (name != "admin" && name != "member") return std::unexpected(std::string("Role must be 'admin' or 'member'"));
  return name;
}

CommandResult dev_send_invitation(const app::Args& args, app::CommandContext& context) {
  // Input errors are reported only to callers who passed the access check.
  return developer_only([&] { return send(*context.state->app_db, args); });
}

CommandResult dev_list_tenant_invitations(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    auto open = org::get_tenant_invitations(*context.state->app_db, args.text("tenantId"));
    if (!open) return std::unexpected(open.error().text());
    return core::Json(*open);
  });
}

CommandResult dev_cancel_invitation(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    auto deleted = org::delete_invitation(*context.state->app_db, args.text("invitationId"));
    if (!deleted) return std::unexpected(deleted.error().text());
    return core::Json(*deleted);
  });
}

}  // namespace dev
