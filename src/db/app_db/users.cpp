#include "db/app_database.hpp"

namespace db {
namespace {

constexpr std::string_view kUserById =
    "SELECT u.id, u.tenant_id, u.email, u.phone, u.password_hash, u.first_name, u.last_name,\n"
    "COALESCE(ut.role, u.role) as role, u.avatar_url, u.is_active, u.created_at, u.updated_at\n"
    "FROM users u\n"
    "LEFT JOIN user_tenants ut ON ut.user_id = u.id AND ut.tenant_id = u.tenant_id\n"
    "WHERE u.id = $1";

models::User read_user(Row& r) {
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
      .is_active = r.boolean(9),
      .created_at = r.text(10),
      .updated_at = r.text(11),
  };
}

}  // namespace

std::expected<std::optional<models::User>, AppDbError> AppDatabase::get_user_by_id(std::string_view user_id) const {
  return query_one(kUserById, {user_id}, read_user);
}

}  // namespace db
