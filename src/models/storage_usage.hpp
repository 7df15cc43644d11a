// A tenant's stored bytes and files (one row of storage_usage) and its byte quota as the
// plan sets it. Plain values; safe to copy and share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace models {

struct StorageUsage {
  std::string id;
  std::string tenant_id;
  std::int64_t used_bytes = 0;  // never below 0
  std::int64_t file_count = 0;  // never below 0
  std::optional<std::string> last_calculated_at;
  std::string created_at;
  std::string updated_at;
};

struct StorageQuota {
  std::int64_t used_bytes = 0;
  std::optional<std::int64_t> max_bytes;  // the plan's max_storage_mb in bytes; none: no limit
  std::int64_t available_bytes = 0;       // max - used, 0 when that is not positive or without a limit
  std::int64_t file_count = 0;
  double usage_percent = 0;  // used / max * 100, unbounded; 0 unless max is above 0
};

}  // namespace models
