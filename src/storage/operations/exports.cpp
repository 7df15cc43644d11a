/*
 * Stores an export file under the tenant's "exports" folder, with a timestamped name that no
 * object and no other export of this process already uses. The flow checks the settings, the
 * filename and write access, then builds a provider. It finds a free name while holding it in a
 * process-wide set, reserves quota, uploads, and answers a one-hour link. The claim keeps the name
 * in the set until export_to_cloud_at returns. If the upload fails, the reservation is given back.
 */
#include "storage/operations/exports.hpp"

#include <date/date.h>

#include <mutex>
#include <set>

#include "core/utf8.hpp"
#include "storage/access.hpp"
#include "storage/providers/factory.hpp"
#include "storage/quota.hpp"

namespace storage::operations::exports {
namespace {

using providers::StorageError;
using providers::StorageResult;

// One hour, the lifetime of the link in the answer.
constexpr std::uint64_t kLinkSeconds = 3600;
// The number of names tried per export: the bare name, then "_2" up to "_1000".
constexpr int kMaxNameTries = 1000;

// The export paths being stored by this process right now, so that two exports of one
// name in one second pick different names before either object exists.
class NamesInFlight {
 public:
  bool claim(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Returns false when the key is already held, by this thread or another.
    return names_.insert(key).second;
  }
  void release(const std::string& key) {
    std::lock_guard lock(mutex_);
    names_.erase(key);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> names_;
};

NamesInFlight& names_in_flight() {
  // One set serves the whole process; a function-local static is built once, even when first
  // reached from several threads.
  static NamesInFlight names;
  return names;
}

// Holds a claimed name until the export is done.
class NameClaim {
 public:
  NameClaim() = default;
  explicit NameClaim(std::string key) : key_(std::move(key)) {}
  NameClaim(const NameClaim&) = delete;
  NameClaim& operator=(const NameClaim&) = delete;
  // The swap hands the other claim's key to this one and gives it this one's key, so whatever this
  // claim held is released when the other ends.
  NameClaim& operator=(NameClaim&& other) noexcept {
    std::swap(key_, other.key_);
    return *this;
  }
  ~NameClaim() {
    if (!key_.empty()) names_in_flight().release(key_);
  }

 private:
  std::string key_;
};

// The stored name of the n-th try: the name itself, then "_n" before its extension.
std::string numbered(const std::string& stored, int n) {
  if (n == 1) return stored;
  const auto dot = stored.rfind('.');
  const std::string suffix = "_" + std::to_string(n);
  // Without a dot, or with only a leading one, the number goes at the end: "notes" gives "notes_2"
  // and ".hidden" gives ".hidden_2". Otherwise it goes before the extension: "report.csv" gives
  // "report_2.csv".
  if (dot == std::string::npos || dot == 0) return stored + suffix;
  return stored.substr(0, dot) + suffix + stored.substr(dot);
}

// The first stored name whose path holds no object and no other export of this process.
StorageResult<std::string> free_name(const providers::StorageProviderTrait& provider, std::string_view tenant_id,
                                     const std::string& stored, NameClaim& claim) {
  for (int n = 1; n <= kMaxNameTries; ++n) {
    std::string name = numbered(stored, n);
    // The key carries the tenant, so one tenant's exports never block another tenant's names.
    std::string key = std::string(tenant_id) + "/exports/" + name;
    if (!names_in_flight().claim(key)) continue;
    NameClaim held(key);
    auto existing = provider.file_size("exports/" + name);
    if (!existing) return std::unexpected(existing.error());
    // An existing object skips this name; leaving the loop body destroys held, which frees the
    // claim for others.
    if (*existing) continue;
    // Only now does the caller's claim take over the key, so the name stays held until the export
    // ends.
    claim = std::move(held);
    return name;
  }
  return std::unexpected(StorageError::api("no free name for the export " + stored));
}

}  // namespace

StorageResult<std::string> validate_filename(std::string_view filename) {
  const std::string_view name = core::trim_white_space(filename);
  if (name.empty()) return std::unexpected(StorageError::invalid_path("Filename cannot be empty"));
  // ".." is refused even inside a name, so "a..b.csv" fails too.
  if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
    return std::unexpected(StorageError::invalid_path("Filename cannot contain path separators"));
  if (name.find('\0') != std::string_view::npos)
    return std::unexpected(StorageError::invalid_path("Filename cannot contain null bytes"));
  // The length is counted in code points, not bytes, after the white space at both ends is
  // removed.
  if (core::code_point_count(name) > 255)
    return std::unexpected(StorageError::invalid_path("Filename too long (max 255 characters)"));
  return std::string(name);
}

StorageResult<ExportResult> export_to_cloud(const db::AppDatabase& db, std::string_view tenant_id,
                                            std::string_view user_id, models::UserRole role,
                                            std::string_view filename, std::string_view bytes,
                                            std::string_view content_type) {
  return export_to_cloud_at(db, tenant_id, user_id, role, filename, bytes, content_type,
                            std::chrono::system_clock::now());
}

StorageResult<ExportResult> export_to_cloud_at(const db::AppDatabase& db, std::string_view tenant_id,
                                               std::string_view user_id, models::UserRole role,
                                               std::string_view filename, std::string_view bytes,
                                               std::string_view content_type, core::SystemTime now) {
  auto settings = db.get_storage_settings(tenant_id);
  if (!settings) return std::unexpected(StorageError::api(settings.error().text()));
  if (!*settings) return std::unexpected(StorageError::config("Storage not enabled for this tenant"));
  if (!(*settings)->enabled) return std::unexpected(StorageError::config("Storage is disabled for this tenant"));
  auto name = validate_filename(filename);
  if (!name) return std::unexpected(name.error());
  const std::string stamped =
      date::format("%Y%m%d_%H%M%S", std::chrono::floor<std::chrono::seconds>(now)) + "_" + *name;
  if (auto allowed = access::check_access("exports/" + stamped, user_id, role, "write"); !allowed)
    return std::unexpected(allowed.error());
  auto provider = providers::get_storage_provider(**settings);
  if (!provider) return std::unexpected(provider.error());

  NameClaim claim;
  auto stored = free_name(**provider, tenant_id, stamped, claim);
  if (!stored) return std::unexpected(stored.error());
  const std::string path = "exports/" + *stored;
  const auto size = static_cast<std::int64_t>(bytes.size());
  const quota::UsageDelta delta{size, 1};
  // The size and one item are reserved before the upload, and they are given back below if the
  // upload fails.
  if (auto reserved = quota::reserve_upload(db, tenant_id, size, delta); !reserved)
    return std::unexpected(reserved.error());
  if (auto uploaded = (*provider)->upload(path, bytes, std::string(content_type)); !uploaded) {
    (void)quota::release_upload(db, tenant_id, delta);
    return std::unexpected(uploaded.error());
  }
  auto link = (*provider)->get_download_url(path, kLinkSeconds);
  if (!link) return std::unexpected(link.error());
  return ExportResult{path, *stored, std::move(*link), static_cast<std::uint64_t>(size)};
}

}  // namespace storage::operations::exports
