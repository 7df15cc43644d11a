// Connection settings of an object-storage backend, and the built-in ones of a tenant read
// from the SPACES_* settings. Plain values; `zizivido` reads the environment and is safe
// from any thread while nothing changes the environment.
#pragma once

#include <optional>
#include <string>

namespace storage {

struct StorageConfig {
  std::string endpoint;  // https URL of the service
  std::string access_key_id;
  std::string secret_access_key;  // never printed nor handed to the interface
  std::string bucket;
  std::string region;     // signing region
  std::string base_path;  // "tenants/" and the tenant id, no trailing "/"

  // The tenant's built-in configuration: endpoint from SPACES_ENDPOINT, credentials from
  // SPACES_ACCESS_ID and SPACES_SECRET_KEY, bucket from SPACES_BUCKET_NAME, region from
  // SPACES_REGION (the last two may be empty). None when one of SPACES_ACCESS_ID,
  // SPACES_SECRET_KEY or SPACES_BUCKET_NAME is not set.
  static std::optional<StorageConfig> zizivido(const std::string& tenant_id);
};

}  // namespace storage
