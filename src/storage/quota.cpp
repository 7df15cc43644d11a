/*
 * Quota checks and usage counters for a tenant's storage, kept in the database.
 * check_quota_for_upload only reads. reserve_upload adds usage through add_storage_usage_within,
 * which reports whether the addition fitted. The release and record functions apply signed
 * changes, and database failures become ApiError with the error's text.
 */
#include "storage/quota.hpp"

namespace storage::quota {
namespace {

using providers::StorageError;

StorageError database_error(const db::AppDbError& error) { return StorageError::api(error.text()); }

bool fits(const models::StorageQuota& quota, std::int64_t size) {
  // No max_bytes means no limit. With used 90 and max 100, size 10 fits but 11 does not; at used
  // 100 even size 0 is refused.
  if (!quota.max_bytes) return true;
  return quota.used_bytes < *quota.max_bytes && quota.used_bytes + size <= *quota.max_bytes;
}

StorageResult<void> change(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t bytes,
                           std::int64_t files) {
  auto updated = db.update_storage_usage(tenant_id, bytes, files);
  if (!updated) return std::unexpected(database_error(updated.error()));
  return {};
}

}  // namespace

UsageDelta upload_delta(std::int64_t size, std::optional<std::int64_t> replaced_size) {
  // Replacing a file changes the bytes by the difference and adds no file: 40 bytes over 100 gives
  // -60 bytes and 0 files.
  if (replaced_size) return {size - *replaced_size, 0};
  return {size, 1};
}

StorageResult<void> check_quota_for_upload(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t size) {
  auto quota = db.get_storage_quota(tenant_id);
  if (!quota) return std::unexpected(database_error(quota.error()));
  // max_bytes is set here, since fits passes whenever it is absent.
  if (!fits(*quota, size)) return std::unexpected(StorageError::quota_exceeded(quota->used_bytes, *quota->max_bytes, size));
  return {};
}

StorageResult<void> reserve_upload(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t size,
                                   UsageDelta delta) {
  auto quota = db.get_storage_quota(tenant_id);
  if (!quota) return std::unexpected(database_error(quota.error()));
  // The limit just read is passed on; a false result means the delta did not fit, and nothing was
  // added.
  auto added = db.add_storage_usage_within(tenant_id, delta.bytes, delta.files, quota->max_bytes);
  if (!added) return std::unexpected(database_error(added.error()));
  if (*added) return {};
  // Refused: the counters as they stand now name the use that left no room.
  auto usage = db.get_or_create_storage_usage(tenant_id);
  // If the re-read fails, the used bytes from the earlier quota read are reported instead.
  const std::int64_t used = usage ? usage->used_bytes : quota->used_bytes;
  return std::unexpected(StorageError::quota_exceeded(used, quota->max_bytes.value_or(0), size));
}

StorageResult<void> release_upload(const db::AppDatabase& db, std::string_view tenant_id, UsageDelta delta) {
  // Negates the delta, undoing what reserve_upload added.
  return change(db, tenant_id, -delta.bytes, -delta.files);
}

StorageResult<void> record_upload(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t size) {
  return change(db, tenant_id, size, 1);
}

StorageResult<void> record_delete(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t bytes,
                                  std::int64_t files) {
  return change(db, tenant_id, -bytes, -files);
}

}  // namespace storage::quota
