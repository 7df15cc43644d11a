/*
 * Holds the SQL for the invitations table and maps its rows to models::Invitation through
 * read_invitation, whose column positions the shared column list fixes. Reads and deletes run one
 * statement each on the pool. lock_invitation and accept_invitation run on a connection the caller
 * holds, so an acceptance can lock the row and stamp it within one transaction. Ids and tokens are
 * fresh version 4 UUIDs, and times are RFC 3339 texts that the pending queries compare with a
 * current time.
 */
#include "org/invitation_store.hpp"

#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/app_db/invitation_row.hpp"

namespace org {
namespace {

using db::AppDbError;
using db::read_invitation;

// One column list for all the plain queries keeps read_invitation's positions the same in each;
// the macro is undefined after its last use.
#define ZZ_INVITATION_COLUMNS "id, tenant_id, email, role, invited_by, token, expires_at, accepted_at, created_at"

constexpr std::string_view kInsert =
    "INSERT INTO invitations (" ZZ_INVITATION_COLUMNS ")\n"
    "VALUES ($1, $2, $3, $4, $5, $6, $7, NULL, $8)";
constexpr std::string_view kById = "SELECT " ZZ_INVITATION_COLUMNS " FROM invitations WHERE id = $1";
// FOR UPDATE holds the row until the caller's transaction ends, so a second acceptance of the same
// id waits here.
constexpr std::string_view kLockById = "SELECT " ZZ_INVITATION_COLUMNS " FROM invitations WHERE id = $1 FOR UPDATE";
constexpr std::string_view kTenantPending =
    "SELECT " ZZ_INVITATION_COLUMNS " FROM invitations\n"
    "WHERE tenant_id = $1 AND accepted_at IS NULL AND expires_at > $2\n"
    "ORDER BY created_at DESC";
// Columns 0 to 8 follow the shared list for read_invitation; read_with_details reads the tenant's
// name at 9 and the inviter's at 10. The inner join drops invitations whose tenant row is gone,
// while the left join keeps those whose inviter is gone, with a null name.
constexpr std::string_view kPendingForEmail =
    "SELECT i.id, i.tenant_id, i.email, i.role, i.invited_by, i.token, i.expires_at, i.accepted_at, i.created_at,\n"
    "t.name AS tenant_name, u.first_name || ' ' || u.last_name AS inviter_name\n"
    "FROM invitations i\n"
    "JOIN tenants t ON t.id = i.tenant_id\n"
    "LEFT JOIN users u ON u.id = i.invited_by\n"
    "WHERE i.email = $1 AND i.accepted_at IS NULL AND i.expires_at > $2\n"
    "ORDER BY i.created_at DESC";
constexpr std::string_view kDelete = "DELETE FROM invitations WHERE id = $1";
constexpr std::string_view kAccept = "UPDATE invitations SET accepted_at = $1 WHERE id = $2";

#undef ZZ_INVITATION_COLUMNS

// Turns a UUID generation failure into a database error, so callers handle a single error type.
DbResult<std::string> new_uuid() {
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  return std::move(*id);
}

InvitationWithDetails read_with_details(db::Row& r) {
  InvitationWithDetails entry{.invitation = read_invitation(r)};
  entry.tenant_name = r.text(9);
  // A missing inviter gives an empty name, not none.
  entry.inviter_name = r.opt_text(10).value_or("");
  return entry;
}

}  // namespace

DbResult<models::Invitation> create_invitation(const db::AppDatabase& db, std::string_view tenant_id,
                                               std::string_view email, std::string_view role,
                                               std::string_view invited_by) {
  auto id = new_uuid();
  if (!id) return std::unexpected(id.error());
  auto token = new_uuid();
  if (!token) return std::unexpected(token.error());
  // One clock reading serves both stamps, so expires_at is kInvitationLifetime after created_at.
  const auto now = std::chrono::system_clock::now();
  models::Invitation invitation{.id = std::move(*id),
                                .tenant_id = std::string(tenant_id),
                                .email = std::string(email),
                                .role = std::string(role),
                                .invited_by = std::string(invited_by),
                                .token = std::move(*token),
                                .expires_at = core::format_rfc3339(now + kInvitationLifetime),
                                .accepted_at = std::nullopt,
                                .created_at = core::format_rfc3339(now)};
  auto done = db.query(kInsert, {invitation.id, invitation.tenant_id, invitation.email, invitation.role,
                                 invitation.invited_by, invitation.token, invitation.expires_at,
                                 invitation.created_at});
  if (!done) return std::unexpected(done.error());
  // Gives back the values it bound, since the insert reads no row back.
  return invitation;
}

DbResult<std::optional<models::Invitation>> get_invitation_by_id(const db::AppDatabase& db, std::string_view id) {
  return db.query_one(kById, {id}, read_invitation);
}

DbResult<std::optional<models::Invitation>> lock_invitation(db::PgConnection& connection, std::string_view id) {
  return db::AppDatabase::first_row(db::exec_on(connection, kLockById, {id}), read_invitation);
}

DbResult<std::vector<models::Invitation>> get_tenant_invitations(const db::AppDatabase& db,
                                                                 std::string_view tenant_id) {
  // The current time is taken here, unlike get_pending_invitations_for_email, whose caller passes
  // it in.
  return db::AppDatabase::all_rows(db.query(kTenantPending, {tenant_id, core::now_rfc3339()}), read_invitation);
}

DbResult<std::vector<InvitationWithDetails>> get_pending_invitations_for_email(const db::AppDatabase& db,
                                                                               std::string_view email,
                                                                               std::string_view now) {
  return db::AppDatabase::all_rows(db.query(kPendingForEmail, {email, now}), read_with_details);
}

DbResult<bool> delete_invitation(const db::AppDatabase& db, std::string_view id) {
  auto done = db.query(kDelete, {id});
  if (!done) return std::unexpected(done.error());
  // Zero affected rows means no row had the id, which is not an error.
  return done->affected() > 0;
}

DbResult<bool> accept_invitation(db::PgConnection& connection, std::string_view id) {
  // An already-accepted row would simply be stamped again; the acceptance command checks
  // accepted_at before it calls this.
  auto done = db::exec_on(connection, kAccept, {core::now_rfc3339(), id});
  if (!done) return std::unexpected(done.error());
  return done->affected() > 0;
}

}  // namespace org
