// An invitation of an e-mail address to a tenant: one row of the invitations table. Open
// while accepted_at is empty and expires_at (RFC 3339 text) lies after now. A plain value
// written to JSON for the interface; safe to copy anywhere.
#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"

namespace models {

struct Invitation {
  std::string id;
  std::string tenant_id;
  std::string email;  // exactly as the inviter gave it
  std::string role;   // the role the invitee gets, as stored
  std::string invited_by;
  std::string token;
  std::string expires_at;
  std::optional<std::string> accepted_at;
  std::string created_at;
};

// The nine fields in order; accepted_at is null while open.
void to_json(core::Json& json, const Invitation& invitation);

}  // namespace models
