/*
 * Writes an invitation as a JSON object holding each of its nine members under its own name, with
 * accepted_at as null while still open.
 */
#include "models/invitation.hpp"

namespace models {

void to_json(core::Json& json, const Invitation& i) {
  json = core::Json::object();
  json["id"] = i.id;
  json["tenant_id"] = i.tenant_id;
  json["email"] = i.email;
  json["role"] = i.role;
  json["invited_by"] = i.invited_by;
  json["token"] = i.token;
  json["expires_at"] = i.expires_at;
  json["accepted_at"] = core::nullable(i.accepted_at);
  json["created_at"] = i.created_at;
}

}  // namespace models
