/*
 * Turns one invitations result row into a models::Invitation by column position.
 */
#include "db/app_db/invitation_row.hpp"

namespace db {

models::Invitation read_invitation(Row& r) {
  // Designated initialisers must follow the member order of models::Invitation, or the build
  // fails.
  return {.id = r.text(0),
          .tenant_id = r.text(1),
          .email = r.text(2),
          .role = r.text(3),
          .invited_by = r.text(4),
          .token = r.text(5),
          .expires_at = r.text(6),
          .accepted_at = r.opt_text(7),
          .created_at = r.text(8)};
}

}  // namespace db
