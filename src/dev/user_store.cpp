/*
 * Holds the developer console's SQL for users. kSummary gives each user with the name of their
 * current tenant, and backs both the paged search (through list_page with kList) and the lookup by
 * id. kMembers lists a tenant's members through user_tenants. All reads decode rows with
 * read_user, so the two select lists share one column order.
 */
#include "dev/user_store.hpp"

#include "core/utc_time.hpp"

namespace dev {
namespace {

// The tenant is left-joined, so a user whose tenant_id names no tenant still appears, with a null
// tenant name.
constexpr std::string_view kSummary =
    "SELECT u.id, u.email, u.first_name, u.last_name, u.role, u.tenant_id,\n"
    "t.name as tenant_name, u.created_at\n"
    "FROM users u\n"
    "LEFT JOIN tenants t ON u.tenant_id = t.id";

// Position 4 is the membership's role from user_tenants, not the user's own. tenant_name is the
// user's current tenant, which may differ from $1.
constexpr std::string_view kMembers =
    "SELECT u.id, u.email, u.first_name, u.last_name, ut.role, u.tenant_id,\n"
    "t.name as tenant_name, u.created_at\n"
    "FROM users u\n"
    "JOIN user_tenants ut ON ut.user_id = u.id\n"
    "LEFT JOIN tenants t ON u.tenant_id = t.id\n"
    "WHERE ut.tenant_id = $1\n"
    "ORDER BY u.first_name, u.last_name";

// The search text is matched against email, first name and last name through the same $1. The
// count clause uses bare columns and the page clause the u alias, and both must match the same
// users.
constexpr ListStatements kList{
    .count = "SELECT COUNT(*) FROM users",
    .count_where = "LOWER(email) LIKE $1 OR LOWER(first_name) LIKE $1 OR LOWER(last_name) LIKE $1",
    .page = kSummary,
    .page_where = "LOWER(u.email) LIKE $1 OR LOWER(u.first_name) LIKE $1 OR LOWER(u.last_name) LIKE $1",
    .order = "ORDER BY u.created_at DESC",
};

// This column order is shared by kSummary and kMembers; changing one select list means changing
// both it and this reader.
DevUserInfo read_user(db::Row& r) {
  return {.id = r.text(0),
          .email = r.text(1),
          .first_name = r.text(2),
          .last_name = r.text(3),
          .role = r.text(4),
          .tenant_id = r.text(5),
          .tenant_name = r.opt_text(6),
          .created_at = r.text(7)};
}

}  // namespace

DbResult<std::pair<std::vector<DevUserInfo>, std::int64_t>> list_users(const db::AppDatabase& db,
                                                                       const ListQuery& query) {
  return list_page(db, query, kList, read_user);
}

DbResult<std::optional<DevUserInfo>> get_user(const db::AppDatabase& db, std::string_view user_id) {
  return db.query_one(std::string(kSummary) + "\nWHERE u.id = $1", {user_id}, read_user);
}

DbResult<std::vector<DevUserInfo>> get_tenant_users(const db::AppDatabase& db, std::string_view tenant_id) {
  // A tenant with no members, or no such tenant, gives an empty vector.
  return db::AppDatabase::all_rows(db.query(kMembers, {tenant_id}), read_user);
}

DbResult<void> create_user(const db::AppDatabase& db, std::string_view id, const DevCreateUserRequest& request) {
  // is_active is always true on creation, and created_at and updated_at share one timestamp.
  const std::string now = core::now_rfc3339();
  return execute(db,
                 "INSERT INTO users (id, tenant_id, email, first_name, last_name, role, is_active, created_at, "
                 "updated_at)\nVALUES ($1, $2, $3, $4, $5, $6, true, $7, $8)",
                 {id, request.tenant_id, request.email, request.first_name, request.last_name, request.role, now, now});
}

DbResult<void> update_user(const db::AppDatabase& db, const DevUpdateUserRequest& request) {
  // Each entry pairs a statement with the optional field it writes. The pointers refer into
  // request, which outlives the loop.
  const std::pair<std::string_view, const std::optional<std::string>*> fields[] = {
      {"UPDATE users SET role = $1 WHERE id = $2", &request.role},
      {"UPDATE users SET first_name = $1 WHERE id = $2", &request.first_name},
      {"UPDATE users SET last_name = $1 WHERE id = $2", &request.last_name},
  };
  // Runs in the order role, first name, last name, and only for fields that are set. Each
  // statement commits alone, so a failure keeps the earlier changes and skips the rest.
  for (const auto& [sql, value] : fields)
    if (*value)
      if (auto done = execute(db, sql, {**value, request.user_id}); !done) return done;
  return {};
}

}  // namespace dev
