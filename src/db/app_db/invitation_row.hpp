// The reading of one invitations row, for every query that selects its nine columns in table
// order (id, tenant_id, email, role, invited_by, token, expires_at, accepted_at, created_at).
// Pure function over a result row; safe from any thread.
#pragma once

#include "db/pg_result.hpp"
#include "models/invitation.hpp"

namespace db {

// A NULL in any column but accepted_at marks the row's error (Row::error).
models::Invitation read_invitation(Row& row);

}  // namespace db
