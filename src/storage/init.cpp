/*
 * Sets up and reports a tenant's storage through the database and a provider made from its
 * settings row. Enabling writes the row, builds a provider from it and creates each default folder
 * through ensure_folder. The personal folder uses the same helper with a row read back from the
 * database. Status reads the row and, only when storage is enabled, the quota.
 */
#include "storage/init.hpp"

#include "storage/providers/factory.hpp"

namespace storage::init {
namespace {

using providers::StorageError;
using providers::StorageResult;

}  // namespace

// Example: user "u1" gets "users/u1", which sits inside the default "users" folder.
std::string personal_folder(std::string_view user_id) { return "users/" + std::string(user_id); }

StorageResult<void> ensure_folder(const providers::StorageProviderTrait& provider, const std::string& path) {
  // A failed existence check counts as absent, so the creation is tried and its own result
  // decides.
  if (provider.exists(path).value_or(false)) return {};
  return provider.create_folder(path);
}

StorageResult<models::TenantStorageSettings> enable_zizivido_storage(const db::AppDatabase& db,
                                                                    std::string_view tenant_id) {
  auto settings = db.enable_zizivido_storage(tenant_id);
  if (!settings) return std::unexpected(StorageError::api(settings.error().text()));
  auto provider = providers::get_storage_provider(*settings);
  if (!provider) return std::unexpected(provider.error());
  // The row is already written when a folder fails; the error is returned without undoing the row.
  for (std::string_view folder : kDefaultFolders)
    if (auto made = ensure_folder(**provider, std::string(folder)); !made) return std::unexpected(made.error());
  return std::move(*settings);
}

StorageResult<void> create_user_folder(const db::AppDatabase& db, std::string_view tenant_id,
                                       std::string_view user_id) {
  auto settings = db.get_storage_settings(tenant_id);
  if (!settings) return std::unexpected(StorageError::api(settings.error().text()));
  if (!*settings) return std::unexpected(StorageError::config("Storage not enabled for this tenant"));
  auto provider = providers::get_storage_provider(**settings);
  if (!provider) return std::unexpected(provider.error());
  return ensure_folder(**provider, personal_folder(user_id));
}

StorageResult<StorageStatus> get_storage_status(const db::AppDatabase& db, std::string_view tenant_id) {
  auto settings = db.get_storage_settings(tenant_id);
  if (!settings) return std::unexpected(StorageError::api(settings.error().text()));
  // No row and a disabled row answer alike: the default status, with no quota read.
  if (!*settings || !(*settings)->enabled) return StorageStatus{};
  auto quota = db.get_storage_quota(tenant_id);
  if (!quota) return std::unexpected(StorageError::api(quota.error().text()));
  return StorageStatus{true, (*settings)->provider, quota->used_bytes, quota->max_bytes};
}

}  // namespace storage::init
