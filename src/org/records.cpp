/*
 * Both start from the invitation's own JSON conversion and then add or remove keys.
 */
#include "org/records.hpp"

namespace org {

void to_json(core::Json& json, const InvitationWithDetails& entry) {
  json = core::Json(entry.invitation);
  json["tenant_name"] = entry.tenant_name;
  json["inviter_name"] = entry.inviter_name;
}

core::Json without_token(const models::Invitation& invitation) {
  core::Json json(invitation);
  json.erase("token");
  return json;
}

}  // namespace org
