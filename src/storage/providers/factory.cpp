/*
 * Chooses the backend for a tenant's storage settings. refusal_of maps every kind other than
 * Zizivido to a ConfigError detail text. The Zizivido kind gets a provider built for the settings'
 * tenant from the environment.
 */
#include "storage/providers/factory.hpp"

#include "storage/providers/zizivido.hpp"

namespace storage::providers {
namespace {

const char* refusal_of(models::StorageProvider kind) {
  switch (kind) {
    case models::StorageProvider::S3: return "S3 provider not yet implemented";
    case models::StorageProvider::Gcs: return "GCS provider not yet implemented";
    case models::StorageProvider::Spaces: return "Custom Spaces provider not yet implemented";
    case models::StorageProvider::Nextcloud: return "Nextcloud provider not yet implemented";
    case models::StorageProvider::Owncloud: return "OwnCloud provider not yet implemented";
    case models::StorageProvider::Ftp: return "FTP provider not yet implemented";
    // break leads to the nullptr return, which get_storage_provider reads as no refusal.
    case models::StorageProvider::Zizivido: break;
  }
  return nullptr;
}

}  // namespace

StorageResult<SharedStorageProvider> get_storage_provider(const models::TenantStorageSettings& settings) {
  if (const char* refusal = refusal_of(settings.provider)) return std::unexpected(StorageError::config(refusal));
  auto provider = ZizividoProvider::create(settings.tenant_id);
  if (!provider) return std::unexpected(provider.error());
  // The provider is moved into a const instance held by shared pointer, so only const operations
  // are reachable through it.
  return SharedStorageProvider(std::make_shared<const ZizividoProvider>(std::move(*provider)));
}

}  // namespace storage::providers
