/*
 * Loads a user by id, and loads the signed-in user with tenant and plan from one joined row keyed
 * by the auth-provider subject. It also defines exec_on, which turns a client error into a
 * database AppDbError. read_user reads the twelve columns of kUserColumns. In the sign-in row the
 * tenant columns follow them, so read_tenant gets a Row starting at kUserColumnCount.
 */
#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/app_db/user_tenant_rows.hpp"

namespace db {
namespace {

const std::string kUserById = std::string("SELECT ") + std::string(kUserColumns) + "FROM users u\n" +
                              std::string(kUserMembership) + "WHERE u.id = $1";

// The sign-in lookup every command starts with, the subject as $1.
const std::string kSignedInUserAndTenant =
    std::string("SELECT ") + std::string(kUserColumns) + ", " + std::string(kTenantColumns) +
    "FROM zitadel_mappings m\n"
    "JOIN users u ON u.id = m.local_id\n" +
    std::string(kUserMembership) + "JOIN tenants t ON t.id = u.tenant_id\n" + std::string(kPlanOfTenant) +
    "WHERE m.zitadel_id = $1 AND m.entity_type = 'user'";

}  // namespace

// With null_is_active, a NULL is_active reads as true; otherwise it is read as a required boolean.
models::User read_user(Row& r, bool null_is_active) {
  return {
      .id = r.text(0),
      .tenant_id = r.text(1),
      .email = r.text(2),
      .phone = r.opt_text(3),
      .password_hash = r.opt_text(4),
      .first_name = r.text(5),
      .last_name = r.text(6),
      .role = models::UserRole::from_str(r.text(7)),
      .avatar_url = r.opt_text(8),
      .is_active = null_is_active ? r.opt_bool(9).value_or(true) : r.boolean(9),
      .created_at = r.text(10),
      .updated_at = r.text(11),
  };
}

std::expected<std::optional<models::User>, AppDbError> AppDatabase::get_user_by_id(std::string_view user_id) const {
  return query_one(kUserById, {user_id}, [](Row& r) { return read_user(r, false); });
}

std::expected<std::optional<std::pair<models::User, models::Tenant>>, AppDbError>
AppDatabase::get_user_and_tenant_by_auth_provider_id(std::string_view provider_id) const {
  // Every command starts with it: without the pool's check round trip, and planned once per
  // connection (planning its joins takes longer than running them).
  auto result = read_prepared(kSignedInUserAndTenant, {provider_id});
  if (!result) return std::unexpected(result.error());
  // No mapping for the subject gives an empty optional; only the first row is read.
  if (result->rows() == 0) return std::nullopt;
  // The tenant Row is offset by 12, so its column 10, plan_name, is result column 22.
  Row user_row(*result, 0), tenant_row(*result, 0, kUserColumnCount);
  std::pair<models::User, models::Tenant> both{read_user(user_row, false), read_tenant(tenant_row)};
  // Both readers run before any error is checked; the user row's error is reported first.
  for (const Row* row : {&user_row, &tenant_row})
    if (row->error()) return std::unexpected(AppDbError::database(*row->error()));
  return both;
}

std::expected<PgResult, AppDbError> exec_on(PgConnection& connection, std::string_view sql, const Params& params) {
  auto result = connection.exec(sql, params);
  if (!result) return std::unexpected(AppDbError::database(result.error()));
  return std::move(*result);
}

std::expected<std::optional<models::User>, AppDbError> get_user_by_id_internal(PgConnection& connection,
                                                                              std::string_view user_id) {
  // Here a NULL is_active reads as true, unlike in get_user_by_id.
  return AppDatabase::first_row(exec_on(connection, kUserById, {user_id}), [](Row& r) { return read_user(r, true); });
}

}  // namespace db
