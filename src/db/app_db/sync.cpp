#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/app_database.hpp"

namespace db {
namespace {

std::expected<std::string, AppDbError> new_id() {
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  return std::move(*id);
}

}  // namespace

std::expected<std::pair<models::User, models::Tenant>, AppDbError> AppDatabase::sync_user_from_auth_provider(
    std::string_view subject, std::string_view email, std::string_view first_name, std::string_view last_name,
    std::string_view role, const std::optional<std::string>& org_id, const std::optional<std::string>& company_name,
    bool self_registered, bool /*email_verified*/) const {
  const std::string now = core::now_rfc3339();
  auto local = get_local_id_by_auth_provider_id(subject, "user");
  if (!local) return std::unexpected(local.error());

  std::string user_id;
  if (*local) {
    user_id = **local;
    if (auto done = query("UPDATE users SET email = $1, updated_at = $2 WHERE id = $3", {email, now, user_id}); !done)
      return std::unexpected(done.error());
  } else {
    std::string tenant_id;
    std::string user_role(role);
    if (self_registered) {
      auto id = new_id();
      if (!id) return std::unexpected(id.error());
      tenant_id = *id;
      std::string name = company_name && !company_name->empty()
                             ? *company_name
                             : std::string(first_name) + " " + std::string(last_name) + "'s Organization";
      if (auto done = query("INSERT INTO tenants (id, name, plan_id, created_at, updated_at)\n"
                            "VALUES ($1, $2, 'free', $3, $3)",
                            {tenant_id, name, now});
          !done)
        return std::unexpected(done.error());
      user_role = "admin";
    } else {
      if (!org_id) return std::unexpected(AppDbError::not_found());
      auto mapped = get_local_id_by_auth_provider_id(*org_id, "org");
      if (!mapped) return std::unexpected(mapped.error());
      if (!*mapped) return std::unexpected(AppDbError::not_found());
      tenant_id = **mapped;
    }
    auto id = new_id();
    if (!id) return std::unexpected(id.error());
    user_id = *id;
    if (auto done = query("INSERT INTO users (id, tenant_id, email, first_name, last_name, role, is_active, "
                          "created_at, updated_at)\nVALUES ($1, $2, $3, $4, $5, $6, true, $7, $7)",
                          {user_id, tenant_id, email, first_name, last_name, user_role, now});
        !done)
      return std::unexpected(done.error());
    if (auto done = query("INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id, created_at)\n"
                          "VALUES ($1, 'user', $2, $3)\nON CONFLICT (zitadel_id) DO UPDATE SET\n"
                          "local_id = excluded.local_id,\ncreated_at = excluded.created_at",
                          {subject, user_id, now});
        !done)
      return std::unexpected(done.error());
    auto membership = new_id();
    if (!membership) return std::unexpected(membership.error());
    if (auto done = query("INSERT INTO user_tenants (id, user_id, tenant_id, role, is_primary, joined_at)\n"
                          "VALUES ($1, $2, $3, $4, true, $5)",
                          {*membership, user_id, tenant_id, user_role, now});
        !done)
      return std::unexpected(done.error());
  }

  auto user = get_user_by_id(user_id);
  if (!user) return std::unexpected(user.error());
  if (!*user) return std::unexpected(AppDbError::not_found());
  auto tenant = get_tenant_by_id((*user)->tenant_id);
  if (!tenant) return std::unexpected(tenant.error());
  if (!*tenant) return std::unexpected(AppDbError::not_found());
  return std::pair{std::move(**user), std::move(**tenant)};
}

}  // namespace db
