// The invitation records that the organization commands answer: an invitation with the
// names the invitee's list shows, and the invitation as a member who is not an admin sees
// it. Plain values written to JSON; safe to copy anywhere.
#pragma once

#include <string>

#include "core/json.hpp"
#include "models/invitation.hpp"

namespace org {

struct InvitationWithDetails {
  models::Invitation invitation;
  std::string tenant_name;
  std::string inviter_name;  // "<first> <last>" of the inviter; empty without an inviter row
};

// The invitation's nine keys, then tenant_name and inviter_name.
void to_json(core::Json& json, const InvitationWithDetails& entry);

// The invitation's keys without "token": the token is the secret of the invitation link,
// which only the admins who invite need.
core::Json without_token(const models::Invitation& invitation);

}  // namespace org
