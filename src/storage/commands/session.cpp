/*
 * The shared opening steps of the storage commands: the signed-in user, the tenant's settings row,
 * a path and access check, and a provider built from the row. Each step turns its failure into the
 * text the interface shows.
 */
#include "storage/commands/session.hpp"

#include "auth/current_user.hpp"
#include "storage/access.hpp"
#include "storage/paths.hpp"
#include "storage/providers/factory.hpp"

namespace storage_commands {

std::expected<StorageUser, std::string> get_current_user_info(const db::AppDatabase& db) {
  auto user = auth::signed_in_user(db);
  // Every failure of the session lookup gives this same text, whatever its cause.
  if (!user) return std::unexpected(std::string("Not authenticated"));
  return StorageUser{std::move(user->tenant_id), std::move(user->id), user->role};
}

std::expected<models::TenantStorageSettings, std::string> settings_row(const db::AppDatabase& db,
                                                                       std::string_view tenant_id) {
  auto settings = db.get_storage_settings(tenant_id);
  if (!settings) return std::unexpected(settings.error().text());
  // The read succeeded but found no row, so storage was never switched on for this tenant.
  if (!*settings) return std::unexpected(std::string("Storage not enabled"));
  return std::move(**settings);
}

std::expected<void, std::string> authorize(std::string_view path, const StorageUser& user, std::string_view action) {
  // The path's shape is checked first, so check_access only sees paths that check_path accepts.
  if (auto valid = worded(storage::check_path(path)); !valid) return valid;
  if (auto allowed = storage::access::check_access(path, user.user_id, user.role, action); !allowed)
    return std::unexpected(storage_error_to_string(allowed.error()));
  return {};
}

std::expected<storage::providers::SharedStorageProvider, std::string> provider_for(
    const models::TenantStorageSettings& settings) {
  return worded(storage::providers::get_storage_provider(settings));
}

}  // namespace storage_commands
