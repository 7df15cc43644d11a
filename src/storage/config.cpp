/*
 * Builds a tenant's built-in object-storage settings from the environment. There are none without
 * the key id, secret or bucket. Endpoint and region fall back to empty, and tenant "t1" gets the
 * base path "tenants/t1".
 */
#include "storage/config.hpp"

#include "core/env_var.hpp"

namespace storage {

std::optional<StorageConfig> StorageConfig::zizivido(const std::string& tenant_id) {
  auto access_key_id = core::env_text("SPACES_ACCESS_ID");
  auto secret_access_key = core::env_text("SPACES_SECRET_KEY");
  auto bucket = core::env_text("SPACES_BUCKET_NAME");
  if (!access_key_id || !secret_access_key || !bucket) return std::nullopt;
  return StorageConfig{core::env_text("SPACES_ENDPOINT").value_or(""), std::move(*access_key_id),
                       std::move(*secret_access_key), std::move(*bucket),
                       core::env_text("SPACES_REGION").value_or(""), "tenants/" + tenant_id};
}

}  // namespace storage
