// The cloud-storage rows of a tenant: its settings (written only when storage is enabled)
// and its usage counters, with the byte quota its plan sets.
#include <algorithm>

#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/app_database.hpp"

namespace db {
namespace {

// 1024 * 1024 bytes. storage_limit_bytes multiplies a plan's max_storage_mb by this.
constexpr std::int64_t kMiB = 1048576;

// read_settings reads these columns by position, so a column moved here must move there too.
constexpr std::string_view kSettings =
    "SELECT id, tenant_id, provider, enabled, zizivido_folder_path, endpoint_url, access_key_id_encrypted,\n"
    "secret_access_key_encrypted, bucket_name, region, webdav_url, username_encrypted, password_encrypted,\n"
    "ftp_host, ftp_port, ftp_username_encrypted, ftp_password_encrypted, ftp_use_ssl, created_at, updated_at\n"
    "FROM tenant_storage_settings WHERE tenant_id = $1 LIMIT 1";

// Because the conflict is on tenant_id, a tenant has one settings row. id and created_at are
// missing from the SET list, so a second write keeps the first row's id and creation time and
// changes only the other columns.
constexpr std::string_view kUpsertSettings =
    "INSERT INTO tenant_storage_settings (id, tenant_id, provider, enabled, zizivido_folder_path, endpoint_url,\n"
    "access_key_id_encrypted, secret_access_key_encrypted, bucket_name, region, webdav_url, username_encrypted,\n"
    "password_encrypted, ftp_host, ftp_port, ftp_username_encrypted, ftp_password_encrypted, ftp_use_ssl,\n"
    "created_at, updated_at)\n"
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20)\n"
    "ON CONFLICT (tenant_id) DO UPDATE SET provider = EXCLUDED.provider, enabled = EXCLUDED.enabled,\n"
    "zizivido_folder_path = EXCLUDED.zizivido_folder_path, endpoint_url = EXCLUDED.endpoint_url,\n"
    "access_key_id_encrypted = EXCLUDED.access_key_id_encrypted,\n"
    "secret_access_key_encrypted = EXCLUDED.secret_access_key_encrypted, bucket_name = EXCLUDED.bucket_name,\n"
    "region = EXCLUDED.region, webdav_url = EXCLUDED.webdav_url, username_encrypted = EXCLUDED.username_encrypted,\n"
    "password_encrypted = EXCLUDED.password_encrypted, ftp_host = EXCLUDED.ftp_host, ftp_port = EXCLUDED.ftp_port,\n"
    "ftp_username_encrypted = EXCLUDED.ftp_username_encrypted,\n"
    "ftp_password_encrypted = EXCLUDED.ftp_password_encrypted, ftp_use_ssl = EXCLUDED.ftp_use_ssl,\n"
    "updated_at = EXCLUDED.updated_at";

// read_usage reads this order by position. kAddUsage's RETURNING list repeats the same columns
// separately and must stay in step.
constexpr std::string_view kUsageColumns =
    "id, tenant_id, used_bytes, file_count, last_calculated_at, created_at, updated_at";

// The first use of a tenant's counters may race another: the slower insert does nothing.
constexpr std::string_view kCreateUsage =
    "INSERT INTO storage_usage (id, tenant_id, used_bytes, file_count, created_at, updated_at)\n"
    "VALUES ($1, $2, 0, 0, $3, $3) ON CONFLICT (tenant_id) DO NOTHING";

// One statement adds to the stored values, so concurrent changes never overwrite each other.
// With a limit ($5), a change that adds bytes or a file only applies while it fits: the row
// lock makes the check and the addition one step for concurrent uploads of a tenant.
constexpr std::string_view kAddUsage =
    "UPDATE storage_usage SET used_bytes = GREATEST(0, used_bytes + $2), file_count = GREATEST(0, file_count + $3),\n"
    "updated_at = $4\n"
    "WHERE tenant_id = $1 AND (($2 <= 0 AND $3 <= 0) OR $5::int8 IS NULL\n"
    "  OR (used_bytes < $5::int8 AND used_bytes + $2 <= $5::int8))\n"
    "RETURNING id, tenant_id, used_bytes, file_count, last_calculated_at, created_at, updated_at";

// A NULL enabled reads as false. The provider text is converted through StorageProvider::from_str.
models::TenantStorageSettings read_settings(Row& r) {
  return {
      .id = r.text(0),
      .tenant_id = r.text(1),
      .provider = models::StorageProvider::from_str(r.text(2)),
      .enabled = r.opt_bool(3).value_or(false),
      .zizivido_folder_path = r.opt_text(4),
      .endpoint_url = r.opt_text(5),
      .access_key_id_encrypted = r.opt_text(6),
      .secret_access_key_encrypted = r.opt_text(7),
      .bucket_name = r.opt_text(8),
      .region = r.opt_text(9),
      .webdav_url = r.opt_text(10),
      .username_encrypted = r.opt_text(11),
      .password_encrypted = r.opt_text(12),
      .ftp_host = r.opt_text(13),
      .ftp_port = r.opt_i32(14),
      .ftp_username_encrypted = r.opt_text(15),
      .ftp_password_encrypted = r.opt_text(16),
      .ftp_use_ssl = r.opt_bool(17),
      .created_at = r.text(18),
      .updated_at = r.text(19),
  };
}

models::StorageUsage read_usage(Row& r) {
  return {
      .id = r.text(0),
      .tenant_id = r.text(1),
      .used_bytes = r.i64(2),
      .file_count = r.i64(3),
      .last_calculated_at = r.opt_text(4),
      .created_at = r.text(5),
      .updated_at = r.text(6),
  };
}

}  // namespace

// A tenant with no plan, or whose plan row is missing, gets a limit of 0 bytes. Under kAddUsage
// that lets only changes with no growth apply.
std::optional<std::int64_t> AppDatabase::storage_limit_bytes(const models::Tenant& tenant) {
  // A plan id that names no plan row leaves every plan column empty, the name included.
  if (!tenant.plan || !tenant.plan->plan_name) return 0;
  // An empty max_storage_mb, as in the seeded enterprise row, gives no limit at all.
  if (!tenant.plan->max_storage_mb) return std::nullopt;
  // The cast comes first so the product is 64-bit: 5120 MB gives 5368709120 bytes, more than a
  // 32-bit int holds.
  return static_cast<std::int64_t>(*tenant.plan->max_storage_mb) * kMiB;
}

std::expected<std::optional<models::TenantStorageSettings>, AppDbError> AppDatabase::get_storage_settings(
    std::string_view tenant_id) const {
  // The result is an empty optional when the tenant has no settings row.
  return query_one(kSettings, {tenant_id}, read_settings);
}

std::expected<void, AppDbError> AppDatabase::upsert_storage_settings(const models::TenantStorageSettings& s) const {
  // One timestamp fills both created_at and updated_at. On conflict only updated_at is written, so
  // a stored created_at survives.
  const std::string now = core::now_rfc3339();
  // Parameters follow $1 to $20 of kUpsertSettings. The s.created_at and s.updated_at fields are
  // not sent; now replaces both.
  auto result = query(kUpsertSettings, {s.id, s.tenant_id, s.provider.stored_text(), s.enabled, s.zizivido_folder_path,
                                        s.endpoint_url, s.access_key_id_encrypted, s.secret_access_key_encrypted,
                                        s.bucket_name, s.region, s.webdav_url, s.username_encrypted,
                                        s.password_encrypted, s.ftp_host, s.ftp_port, s.ftp_username_encrypted,
                                        s.ftp_password_encrypted, s.ftp_use_ssl, now, now});
  // Any rows returned are discarded; only a failure is passed on.
  if (!result) return std::unexpected(result.error());
  return {};
}

// For tenant "acme" the folder is "tenants/acme". Fields not named below stay empty, and the
// upsert writes those NULLs over any stored endpoint or credentials.
std::expected<models::TenantStorageSettings, AppDbError> AppDatabase::enable_zizivido_storage(
    std::string_view tenant_id) const {
  auto id = core::new_uuid_v4();
  // A failure to generate a UUID is reported as a database error.
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  const std::string now = core::now_rfc3339();
  models::TenantStorageSettings settings{
      .id = *id,
      .tenant_id = std::string(tenant_id),
      .provider = models::StorageProvider::Zizivido,
      .enabled = true,
      .zizivido_folder_path = "tenants/" + std::string(tenant_id),
      .created_at = now,
      .updated_at = now,
  };
  // If the write fails, its error is returned and the built settings are dropped.
  if (auto written = upsert_storage_settings(settings); !written) return std::unexpected(written.error());
  return settings;
}

std::expected<std::optional<models::StorageUsage>, AppDbError> AppDatabase::get_storage_usage(
    std::string_view tenant_id) const {
  return query_one("SELECT " + std::string(kUsageColumns) + " FROM storage_usage WHERE tenant_id = $1 LIMIT 1",
                   {tenant_id}, read_usage);
}

// An existing row is returned without writing. Otherwise a row with zero counts is inserted. If
// another request inserts first, ON CONFLICT DO NOTHING keeps that row, and the re-read returns
// it.
std::expected<models::StorageUsage, AppDbError> AppDatabase::get_or_create_storage_usage(
    std::string_view tenant_id) const {
  auto usage = get_storage_usage(tenant_id);
  if (!usage) return std::unexpected(usage.error());
  if (*usage) return std::move(**usage);
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  if (auto created = query(kCreateUsage, {*id, tenant_id, core::now_rfc3339()}); !created)
    return std::unexpected(created.error());
  // The row is read again instead of being built from the insert, because the insert may have done
  // nothing.
  usage = get_storage_usage(tenant_id);
  if (!usage) return std::unexpected(usage.error());
  // An empty result even after the insert is reported as not_found.
  if (!*usage) return std::unexpected(AppDbError::not_found());
  return std::move(**usage);
}

// The row is created first because an UPDATE on a missing row matches nothing, which would look
// the same as a refused change. An empty optional means the limit refused the change. Example: 90
// MB used, limit 104857600, add 20 MB; 110 MB is over the limit, so no row is returned.
std::expected<std::optional<models::StorageUsage>, AppDbError> AppDatabase::add_storage_usage_within(
    std::string_view tenant_id, std::int64_t bytes_delta, std::int64_t files_delta,
    std::optional<std::int64_t> max_bytes) const {
  if (auto row = get_or_create_storage_usage(tenant_id); !row) return std::unexpected(row.error());
  // A negative delta is clamped at zero: 5 bytes used minus 10 stores 0.
  return query_one(kAddUsage, {tenant_id, bytes_delta, files_delta, core::now_rfc3339(), max_bytes}, read_usage);
}

std::expected<models::StorageUsage, AppDbError> AppDatabase::update_storage_usage(std::string_view tenant_id,
                                                                                   std::int64_t bytes_delta,
                                                                                   std::int64_t files_delta) const {
  // With no limit, every change applies once the row exists.
  auto updated = add_storage_usage_within(tenant_id, bytes_delta, files_delta, std::nullopt);
  if (!updated) return std::unexpected(updated.error());
  // An empty result on an unlimited change is reported as not_found.
  if (!*updated) return std::unexpected(AppDbError::not_found());
  return std::move(**updated);
}

// The tenant must exist. Its usage row is created when missing, so a new tenant reads 0 bytes and
// 0 files.
std::expected<models::StorageQuota, AppDbError> AppDatabase::get_storage_quota(std::string_view tenant_id) const {
  auto tenant = get_tenant_by_id(tenant_id);
  if (!tenant) return std::unexpected(tenant.error());
  if (!*tenant) return std::unexpected(AppDbError::not_found());
  auto usage = get_or_create_storage_usage(tenant_id);
  if (!usage) return std::unexpected(usage.error());
  models::StorageQuota quota{.used_bytes = usage->used_bytes,
                             .max_bytes = storage_limit_bytes(**tenant),
                             .file_count = usage->file_count};
  // With no limit, available_bytes and usage_percent are not set here.
  if (quota.max_bytes) {
    // This clamps at zero when usage is above a lowered limit: 120 MB used under 100 MB leaves 0.
    quota.available_bytes = std::max<std::int64_t>(0, *quota.max_bytes - quota.used_bytes);
    // A limit of 0 skips the percentage, so there is no division by zero. 50 MB of 100 MB gives
    // 50.0.
    if (*quota.max_bytes > 0)
      quota.usage_percent = static_cast<double>(quota.used_bytes) / static_cast<double>(*quota.max_bytes) * 100.0;
  }
  return quota;
}

}  // namespace db
