// The storage backend of a tenant's settings. Builds a new backend on every call; takes
// no lock. Safe from any thread while nothing changes the environment.
#pragma once

#include "models/tenant_storage_settings.hpp"
#include "storage/providers/storage_provider_trait.hpp"

namespace storage::providers {

// The built-in object-storage provider for the settings' tenant, or ConfigError: for every
// other kind ("S3 provider not yet implemented", ...), and for incomplete object-storage
// settings. Looks only at `provider` and `tenant_id` (not at `enabled`).
StorageResult<SharedStorageProvider> get_storage_provider(const models::TenantStorageSettings& settings);

}  // namespace storage::providers
