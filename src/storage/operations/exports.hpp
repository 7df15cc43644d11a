// Storing a generated file (a CSV export, a presorted mailing list) in the tenant's
// "exports" folder under a time-stamped name, within the caller's rights and the tenant's
// quota, with a download link. Safe from any thread; concurrent exports of one name never
// overwrite each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/utc_time.hpp"
#include "db/app_database.hpp"
#include "models/user_role.hpp"
#include "storage/providers/storage_provider_trait.hpp"

namespace storage::operations::exports {

struct ExportResult {
  std::string path;          // "exports/" and `filename`, relative to the tenant's root
  std::string filename;      // the stored name: UTC "%Y%m%d_%H%M%S", "_" and the file name
  std::string download_url;  // valid for 3600 seconds; empty when the provider gives none
  std::uint64_t size_bytes = 0;
};

// The name trimmed of white space, or InvalidPath: "Filename cannot be empty", "Filename
// cannot contain path separators" ("/", "\" or ".." anywhere), "Filename cannot contain null
// bytes", "Filename too long (max 255 characters)".
providers::StorageResult<std::string> validate_filename(std::string_view filename);

// Stores `bytes` as "exports/<stamp>_<name>" for the tenant, as `user_id` with `role` in it.
// When that key is taken (an earlier export in the same second), the name gets "_2", "_3",
// ... before its extension. Errors: ConfigError "Storage not enabled for this tenant" or
// "Storage is disabled for this tenant", InvalidPath from validate_filename,
// PermissionDenied (no write on the path), QuotaExceeded, ApiError (database or service).
// Usage grows by the bytes and one file; no usage event is recorded (the caller's own).
providers::StorageResult<ExportResult> export_to_cloud(const db::AppDatabase& db, std::string_view tenant_id,
                                                       std::string_view user_id, models::UserRole role,
                                                       std::string_view filename, std::string_view bytes,
                                                       std::string_view content_type);

// The same with the time stamp taken from `now`.
providers::StorageResult<ExportResult> export_to_cloud_at(const db::AppDatabase& db, std::string_view tenant_id,
                                                          std::string_view user_id, models::UserRole role,
                                                          std::string_view filename, std::string_view bytes,
                                                          std::string_view content_type, core::SystemTime now);

}  // namespace storage::operations::exports
