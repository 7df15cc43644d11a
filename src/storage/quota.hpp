// The byte quota around uploads and deletions: the check against the plan's limit, and the
// changes of a tenant's usage counters after the stored objects changed. Each call runs its
// own statements; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "db/app_database.hpp"
#include "storage/providers/storage_provider_trait.hpp"

namespace storage::quota {

using providers::StorageResult;

// What storing one object changes: a new object adds its size and a file; one that
// replaces an object of `replaced_size` bytes adds only the difference and no file.
struct UsageDelta {
  std::int64_t bytes = 0;
  std::int64_t files = 0;
};
UsageDelta upload_delta(std::int64_t size, std::optional<std::int64_t> replaced_size);

// Succeeds when `size` more bytes fit the plan's limit (none: always); QuotaExceeded
// (used, max, size) when the used bytes already reach the limit or would pass it. Reads only.
StorageResult<void> check_quota_for_upload(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t size);

// The check and the record of one upload as one step: the delta is recorded only when it
// fits, so concurrent uploads cannot pass the limit together. A delta that adds neither
// bytes nor a file always passes. Refused with QuotaExceeded (used, max, `size`).
StorageResult<void> reserve_upload(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t size,
                                   UsageDelta delta);
// Takes back a reservation whose object was not stored.
StorageResult<void> release_upload(const db::AppDatabase& db, std::string_view tenant_id, UsageDelta delta);

// Adds `size` bytes and one file.
StorageResult<void> record_upload(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t size);
// Takes off the bytes and files that a deletion removed (the counters stay at 0 or more).
StorageResult<void> record_delete(const db::AppDatabase& db, std::string_view tenant_id, std::int64_t bytes,
                                  std::int64_t files);

}  // namespace storage::quota
