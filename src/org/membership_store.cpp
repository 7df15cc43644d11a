/*
 * Writes and reads tenant memberships: creating a tenant, adding a user to one, making one the
 * user's primary and current tenant, and listing a user's memberships or a tenant's members. The
 * writers run on a connection the caller holds, so they join the caller's transaction. Their steps
 * depend on order: every primary flag of the user is cleared before one is set, which leaves only
 * the chosen membership primary. The readers use the pool and map rows by column position through
 * read_membership and read_member.
 */
#include "org/membership_store.hpp"

#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/app_db/connection_reads.hpp"

namespace org {
namespace {

using db::AppDbError;
using db::Row;

// Every new tenant starts on the 'free' plan, with created_at and updated_at both bound to $3.
constexpr std::string_view kInsertTenant =
    "INSERT INTO tenants (id, name, plan_id, created_at, updated_at) VALUES ($1, $2, 'free', $3, $3)";
constexpr std::string_view kClearPrimary = "UPDATE user_tenants SET is_primary = false WHERE user_id = $1";
// Adding a user to a tenant a second time updates the existing row instead of failing, and
// RETURNING then gives that row's id, not the newly generated one.
constexpr std::string_view kUpsertMembership =
    "INSERT INTO user_tenants (id, user_id, tenant_id, role, is_primary, joined_at)\n"
    "VALUES ($1, $2, $3, $4, $5, $6)\n"
    "ON CONFLICT (user_id, tenant_id) DO UPDATE SET\n"
    "role = excluded.role, is_primary = excluded.is_primary, joined_at = excluded.joined_at\n"
    "RETURNING id";
constexpr std::string_view kTenantName = "SELECT name FROM tenants WHERE id = $1";
constexpr std::string_view kLockUser = "SELECT id FROM users WHERE id = $1 FOR UPDATE";
constexpr std::string_view kHasMembership = "SELECT id FROM user_tenants WHERE user_id = $1 AND tenant_id = $2";
constexpr std::string_view kSetPrimary =
    "UPDATE user_tenants SET is_primary = true WHERE user_id = $1 AND tenant_id = $2";
constexpr std::string_view kSetCurrentTenant = "UPDATE users SET tenant_id = $1, updated_at = $2 WHERE id = $3";
constexpr std::string_view kUserTenants =
    "SELECT ut.id, ut.user_id, ut.tenant_id, t.name, ut.role, ut.is_primary, ut.joined_at\n"
    "FROM user_tenants ut\n"
    "JOIN tenants t ON t.id = ut.tenant_id\n"
    "WHERE ut.user_id = $1\n"
    "ORDER BY COALESCE(ut.is_primary, false) DESC, ut.joined_at ASC";
constexpr std::string_view kTeamMembers =
    "SELECT u.id, u.tenant_id, u.email, u.phone, u.password_hash, u.first_name, u.last_name,\n"
    "ut.role, u.avatar_url, u.is_active, u.created_at, u.updated_at\n"
    "FROM users u\n"
    "JOIN user_tenants ut ON ut.user_id = u.id\n"
    "WHERE ut.tenant_id = $1\n"
    "ORDER BY u.first_name, u.last_name";

DbResult<std::string> new_uuid() {
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  return std::move(*id);
}

// Row mapper for one-column queries that return an id or a name.
std::string first_text(Row& r) { return r.text(0); }

models::UserTenant read_membership(Row& r) {
  return {.id = r.text(0),
          .user_id = r.text(1),
          .tenant_id = r.text(2),
          .tenant_name = r.text(3),
          .role = models::UserRole::from_str(r.text(4)),
          .is_primary = r.opt_bool(5).value_or(false),
          .joined_at = r.text(6)};
}

models::User read_member(Row& r) {
  models::User member{.id = r.text(0), .tenant_id = r.text(1), .email = r.text(2)};
  member.phone = r.opt_text(3);
  member.password_hash = r.opt_text(4);
  member.first_name = r.text(5);
  member.last_name = r.text(6);
  member.role = models::UserRole::from_str(r.text(7));  // the role in the listed tenant
  member.avatar_url = r.opt_text(8);
  // A NULL is_active counts as active.
  member.is_active = r.opt_bool(9).value_or(true);
  member.created_at = r.text(10);
  member.updated_at = r.text(11);
  return member;
}

}  // namespace

DbResult<models::Tenant> create_tenant(db::PgConnection& connection, std::string_view name) {
  auto id = new_uuid();
  if (!id) return std::unexpected(id.error());
  const std::string now = core::now_rfc3339();
  if (auto done = db::exec_on(connection, kInsertTenant, {*id, name, now}); !done)
    return std::unexpected(done.error());
  // Gives back the values it bound, so the plan_id here has to match the literal in kInsertTenant.
  return models::Tenant{.id = std::move(*id), .name = std::string(name), .plan_id = "free", .created_at = now,
                        .updated_at = now};
}

DbResult<models::UserTenant> add_user_to_tenant(db::PgConnection& connection, std::string_view user_id,
                                                std::string_view tenant_id, std::string_view role, bool primary) {
  auto id = new_uuid();
  if (!id) return std::unexpected(id.error());
  const std::string joined_at = core::now_rfc3339();
  // The flags are cleared before the upsert, so the new membership ends up the only primary one; a
  // non-primary add leaves the other memberships' flags alone.
  if (primary) {
    if (auto cleared = db::exec_on(connection, kClearPrimary, {user_id}); !cleared)
      return std::unexpected(cleared.error());
  }
  auto stored_id = db::AppDatabase::first_row(
      db::exec_on(connection, kUpsertMembership, {*id, user_id, tenant_id, role, primary, joined_at}), first_text);
  if (!stored_id) return std::unexpected(stored_id.error());
  auto name = db::AppDatabase::first_row(db::exec_on(connection, kTenantName, {tenant_id}), first_text);
  if (!name) return std::unexpected(name.error());
  // value_or covers an upsert that returned no row, and the tenant name is empty when no tenant
  // has the id.
  return models::UserTenant{.id = stored_id->value_or(*id),
                            .user_id = std::string(user_id),
                            .tenant_id = std::string(tenant_id),
                            .tenant_name = name->value_or(""),
                            .role = models::UserRole::from_str(role),
                            .is_primary = primary,
                            .joined_at = joined_at};
}

DbResult<bool> set_primary_tenant(db::PgConnection& connection, std::string_view user_id,
                                  std::string_view tenant_id) {
  // Runs before the membership check, so the check and the updates below happen under the lock.
  // Its rows are ignored, so an unknown user only shows up as a missing membership.
  if (auto locked = db::exec_on(connection, kLockUser, {user_id}); !locked) return std::unexpected(locked.error());
  auto membership = db::AppDatabase::first_row(db::exec_on(connection, kHasMembership, {user_id, tenant_id}),
                                               first_text);
  if (!membership) return std::unexpected(membership.error());
  // Without a membership nothing changes, and the answer is false, not an error.
  if (!*membership) return false;
  const std::string now = core::now_rfc3339();
  // The steps run in this order and stop at the first failure: clear every primary flag, set the
  // chosen one, then point users.tenant_id at it. Undoing the earlier steps after a failure is
  // left to the caller's transaction.
  for (auto [sql, params] : {std::pair{kClearPrimary, db::Params{user_id}},
                             std::pair{kSetPrimary, db::Params{user_id, tenant_id}},
                             std::pair{kSetCurrentTenant, db::Params{tenant_id, now, user_id}}}) {
    if (auto done = db::exec_on(connection, sql, params); !done) return std::unexpected(done.error());
  }
  return true;
}

DbResult<std::vector<models::UserTenant>> get_user_tenants(const db::AppDatabase& db, std::string_view user_id) {
  return db::AppDatabase::all_rows(db.query(kUserTenants, {user_id}), read_membership);
}

// Each member carries the role it holds in this tenant; the list is ordered by first name, then
// last name.
DbResult<std::vector<models::User>> get_team_members(const db::AppDatabase& db, std::string_view tenant_id) {
  return db::AppDatabase::all_rows(db.query(kTeamMembers, {tenant_id}), read_member);
}

}  // namespace org
