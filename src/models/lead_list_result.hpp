// One page of court-record leads with the count of all that match. A plain value;
// written to JSON only. Safe to share.
#pragma once

#include <cstdint>
#include <vector>

#include "core/json.hpp"
#include "models/lead.hpp"

namespace models {

struct LeadListResult {
  std::vector<Lead> leads;
  std::int64_t total = 0;
  std::int32_t limit = 0;   // the page size that was used
  std::int32_t offset = 0;  // the offset that was used

  core::Json to_json() const;
};

}  // namespace models
