// A tenant's usage against its plan's limits as the developer console shows it, one line per
// kind of usage, and the request that resets one kind. Plain values; safe to copy anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace dev {

struct DevQuotaInfo {
  std::string tenant_id;
  std::string tenant_name;
  std::string quota_type;
  std::int64_t daily_usage = 0;
  std::optional<std::int32_t> daily_limit;  // empty: unlimited
  std::int64_t monthly_usage = 0;
  std::optional<std::int32_t> monthly_limit;

  core::Json to_json() const;
};

struct DevResetQuotaRequest {
  std::string tenant_id;
  std::string quota_type;  // any usage event type, used as sent
  bool reset_daily = false;
  bool reset_monthly = false;

  static core::reader::Result<DevResetQuotaRequest> read(const core::Json& value);
};

}  // namespace dev
