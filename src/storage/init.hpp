// Laying out and reporting a tenant's cloud storage: the default folders, switching storage
// on with the built-in provider, a user's personal folder and the storage status. Each call
// runs its own statements and requests; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/app_database.hpp"
#include "models/storage_provider.hpp"
#include "models/tenant_storage_settings.hpp"
#include "storage/providers/storage_provider_trait.hpp"

namespace storage::init {

// Every tenant's top-level folders, always handled in this order.
inline constexpr std::array<std::string_view, 4> kDefaultFolders{"exports", "documents", "uploads", "users"};

// "users/" and the user's id in the application database.
std::string personal_folder(std::string_view user_id);

// Creates `path` unless the provider says it exists; a failed check is no error (the
// creation decides).
providers::StorageResult<void> ensure_folder(const providers::StorageProviderTrait& provider, const std::string& path);

// Writes the settings row of the built-in provider, then creates the default folders that
// are missing, in order; the first failed creation ends it. Gives the row written.
providers::StorageResult<models::TenantStorageSettings> enable_zizivido_storage(const db::AppDatabase& db,
                                                                              std::string_view tenant_id);

// Makes sure the user's personal folder exists. ConfigError "Storage not enabled for this
// tenant" without a settings row.
providers::StorageResult<void> create_user_folder(const db::AppDatabase& db, std::string_view tenant_id,
                                                  std::string_view user_id);

struct StorageStatus {
  bool enabled = false;
  models::StorageProvider provider;
  std::int64_t used_bytes = 0;
  std::optional<std::int64_t> max_bytes = 0;  // none: the plan sets no limit
};

// Not enabled (no row, or enabled false): false, the built-in kind, 0 and 0. Otherwise the
// row's kind and the quota's counters (creating the zero usage row).
providers::StorageResult<StorageStatus> get_storage_status(const db::AppDatabase& db, std::string_view tenant_id);

}  // namespace storage::init
