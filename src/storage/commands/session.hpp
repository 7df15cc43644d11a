// The first steps every storage command shares: who is signed in (tenant, user, role),
// the tenant's settings row and a fresh provider for it, each failure already worded for
// the interface. Safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

#include "db/app_database.hpp"
#include "models/tenant_storage_settings.hpp"
#include "models/user_role.hpp"
#include "storage/commands/error_text.hpp"
#include "storage/providers/storage_provider_trait.hpp"

namespace storage_commands {

struct StorageUser {
  std::string tenant_id;  // the user's current tenant
  std::string user_id;    // the id in the application database
  models::UserRole role;  // the role in the current tenant
};

// "Not authenticated" for every failure. Holds the session lock across its two reads.
std::expected<StorageUser, std::string> get_current_user_info(const db::AppDatabase& db);

// The tenant's settings row: the database error's text, or "Storage not enabled" without one.
std::expected<models::TenantStorageSettings, std::string> settings_row(const db::AppDatabase& db,
                                                                       std::string_view tenant_id);

// The path refused as an invalid path, else check_access of the action, worded.
std::expected<void, std::string> authorize(std::string_view path, const StorageUser& user, std::string_view action);

// A new provider for the row, or the interface's text of its error.
std::expected<storage::providers::SharedStorageProvider, std::string> provider_for(
    const models::TenantStorageSettings& settings);

// The interface's text of a failed step, or nothing.
template <class T>
std::expected<T, std::string> worded(storage::providers::StorageResult<T> result) {
  if (!result) return std::unexpected(storage_error_to_string(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace storage_commands
