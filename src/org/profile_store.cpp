/*
 * Each function binds its values to one fixed UPDATE statement through run and stamps updated_at
 * with core::now_rfc3339(). The query's result is dropped, so an id that matches no row still
 * counts as success.
 */
#include "org/profile_store.hpp"

#include "core/utc_time.hpp"

namespace org {
namespace {

// The positional parameters $1 to $4 follow the order of the Params lists in the functions below.
constexpr std::string_view kTenantDetails = "UPDATE tenants SET name = $1, address = $2, updated_at = $3 WHERE id = $4";
constexpr std::string_view kMailerId = "UPDATE tenants SET usps_mailer_id = $1, updated_at = $2 WHERE id = $3";
constexpr std::string_view kUserProfile =
    "UPDATE users SET first_name = $1, last_name = $2, updated_at = $3 WHERE id = $4";

// Only the error of db.query is kept; its rows are discarded.
std::expected<void, db::AppDbError> run(const db::AppDatabase& db, std::string_view sql, const db::Params& params) {
  auto done = db.query(sql, params);
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace

std::expected<void, db::AppDbError> update_tenant_details(const db::AppDatabase& db, std::string_view tenant_id,
                                                          std::string_view name,
                                                          const std::optional<std::string>& address) {
  // A null address is bound as null, which clears the stored address.
  return run(db, kTenantDetails, {name, address, core::now_rfc3339(), tenant_id});
}

std::expected<void, db::AppDbError> update_tenant_mailer_id(const db::AppDatabase& db, std::string_view tenant_id,
                                                            const std::optional<std::string>& mailer_id) {
  // A null mailer_id clears the tenant's USPS Mailer ID.
  return run(db, kMailerId, {mailer_id, core::now_rfc3339(), tenant_id});
}

std::expected<void, db::AppDbError> update_user_profile(const db::AppDatabase& db, std::string_view user_id,
                                                        std::string_view first_name, std::string_view last_name) {
  return run(db, kUserProfile, {first_name, last_name, core::now_rfc3339(), user_id});
}

}  // namespace org
