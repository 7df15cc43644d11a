// The invitations table of the application database: invitations of e-mail addresses to
// tenants with a random id, a random link token and a lifetime of seven days. The admin
// commands, the invitee's commands and the developer console share these operations. Each
// is one statement, on the database's pool or on a connection the caller holds inside its
// transaction; no lock of its own, safe from any thread.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "models/invitation.hpp"
#include "org/records.hpp"

namespace org {

template <class T>
using DbResult = std::expected<T, db::AppDbError>;

// How long an invitation stays open.
inline constexpr std::chrono::seconds kInvitationLifetime{604800};

// Stores a new invitation (new id and token, created now, expiring kInvitationLifetime
// later) with the texts as given and gives it as written. The database refuses a second
// row for the same tenant and e-mail text, whatever the first row's state, and a tenant or
// inviter that does not exist.
DbResult<models::Invitation> create_invitation(const db::AppDatabase& db, std::string_view tenant_id,
                                               std::string_view email, std::string_view role,
                                               std::string_view invited_by);

// The invitation with that id, or none.
DbResult<std::optional<models::Invitation>> get_invitation_by_id(const db::AppDatabase& db, std::string_view id);
// The same inside the caller's transaction, with the row locked until it ends.
DbResult<std::optional<models::Invitation>> lock_invitation(db::PgConnection& connection, std::string_view id);

// The tenant's pending invitations (not accepted, expiring after now), newest first.
DbResult<std::vector<models::Invitation>> get_tenant_invitations(const db::AppDatabase& db,
                                                                 std::string_view tenant_id);

// The pending invitations (as of `now`, RFC 3339) addressed to exactly this e-mail text,
// from every tenant that still exists, newest first, with the tenant's and inviter's names.
DbResult<std::vector<InvitationWithDetails>> get_pending_invitations_for_email(const db::AppDatabase& db,
                                                                               std::string_view email,
                                                                               std::string_view now);

// Deletes the invitation with that id, whatever its tenant or state; false when none had it.
DbResult<bool> delete_invitation(const db::AppDatabase& db, std::string_view id);

// Stamps the invitation with that id as accepted now; false when no row has that id.
DbResult<bool> accept_invitation(db::PgConnection& connection, std::string_view id);

}  // namespace org
