// The built-in storage backend: a tenant's files in one bucket of an S3-compatible service,
// under the key prefix "tenants/<tenant id>". Knows nothing of users, roles or quotas (the
// commands check those). Its fields never change after construction, so one instance may
// serve several threads at once.
#pragma once

#include "core/http_client.hpp"
#include "storage/config.hpp"
#include "storage/providers/storage_provider_trait.hpp"
#include "storage/s3/client.hpp"

namespace storage::providers {

class ZizividoProvider final : public StorageProviderTrait {
 public:
  // From the SPACES_* settings; ConfigError "Missing SPACES_ACCESS_ID, SPACES_SECRET_KEY, or
  // SPACES_BUCKET_NAME" without them, and a ConfigError naming the setting when the
  // endpoint or region is missing or unusable.
  static StorageResult<ZizividoProvider> create(const std::string& tenant_id);
  // From a configuration as given (the settings are not read).
  static StorageResult<ZizividoProvider> from_config(StorageConfig config, core::HttpClientOptions http = {});

  StorageResult<std::vector<models::StorageItem>> list(const std::string& path) const override;
  StorageResult<void> upload(const std::string& path, std::string_view bytes, const std::string& content_type) const override;
  StorageResult<std::vector<std::uint8_t>> download(const std::string& path) const override;
  using StorageProviderTrait::delete_item;
  StorageResult<void> delete_item(const std::string& path, Removed& removed) const override;
  StorageResult<void> create_folder(const std::string& path) const override;
  StorageResult<void> rename(const std::string& old_path, const std::string& new_name) const override;
  StorageResult<void> move_item(const std::string& source, const std::string& destination) const override;
  StorageResult<std::int64_t> get_size(const std::string& path) const override;
  StorageResult<bool> exists(const std::string& path) const override;
  StorageResult<std::optional<std::int64_t>> file_size(const std::string& path) const override;
  StorageResult<std::string> get_download_url(const std::string& path, std::uint64_t expires_in_seconds) const override;

  const std::string& bucket() const { return bucket_; }
  const std::string& base_path() const { return base_path_; }

 private:
  ZizividoProvider(std::string bucket, std::string base_path, s3::Client client);

  std::string key_of(const std::string& path) const;
  // Every object at every depth under the prefix, across all pages.
  s3::Result<std::vector<s3::ObjectEntry>> all_objects(const std::string& prefix) const;

  std::string bucket_;
  std::string base_path_;
  s3::Client client_;
};

}  // namespace storage::providers
