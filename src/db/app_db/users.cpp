#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"

namespace db {
namespace {

constexpr std::string_view kUserById =
    "SELECT u.id, u.tenant_id, u.email, u.phone, u.password_hash, u.first_name, u.last_name,\n"
    "COALESCE(ut.role, u.role) as role, u.avatar_url, u.is_active, u.created_at, u.updated_at\n"
    "FROM users u\n"
    "LEFT JOIN user_tenants ut ON ut.user_id = u.id AND ut.tenant_id = u.tenant_id\n"
    "WHERE u.id = $1";

// Provisioning reads its own rows, where a NULL is_active means the column's default.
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

}  // namespace

std::expected<std::optional<models::User>, AppDbError> AppDatabase::get_user_by_id(std::string_view user_id) const {
  return query_one(kUserById, {user_id}, [](Row& r) { return read_user(r, false); });
}

std::expected<PgResult, AppDbError> exec_on(PgConnection& connection, std::string_view sql, const Params& params) {
  auto result = connection.exec(sql, params);
  if (!result) return std::unexpected(AppDbError::database(result.error()));
  return std::move(*result);
}

std::expected<std::optional<models::User>, AppDbError> get_user_by_id_internal(PgConnection& connection,
                                                                              std::string_view user_id) {
  return AppDatabase::first_row(exec_on(connection, kUserById, {user_id}), [](Row& r) { return read_user(r, true); });
}

}  // namespace db
