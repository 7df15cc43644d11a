// A tenant's cloud-storage settings row: whether storage is on and which kind of backend
// serves it, with the columns of kinds that are not available. A plain value; safe to share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/storage_provider.hpp"

namespace models {

struct TenantStorageSettings {
  std::string id;
  std::string tenant_id;
  StorageProvider provider;
  bool enabled = false;  // a NULL column reads as false
  std::optional<std::string> zizivido_folder_path;
  std::optional<std::string> endpoint_url;
  std::optional<std::string> access_key_id_encrypted;
  std::optional<std::string> secret_access_key_encrypted;
  std::optional<std::string> bucket_name;
  std::optional<std::string> region;
  std::optional<std::string> webdav_url;
  std::optional<std::string> username_encrypted;
  std::optional<std::string> password_encrypted;
  std::optional<std::string> ftp_host;
  std::optional<std::int32_t> ftp_port;
  std::optional<std::string> ftp_username_encrypted;
  std::optional<std::string> ftp_password_encrypted;
  std::optional<bool> ftp_use_ssl;
  std::string created_at;
  std::string updated_at;
};

}  // namespace models
