// The filter over a tenant's claimed leads and the WHERE conditions it becomes: fixed
// fragments with numbered placeholders, every value bound as a parameter. Plain values and
// pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/pg_param.hpp"

namespace claims {

// Each value that is given adds one condition; a given text counts even when empty.
struct ClaimedLeadFilter {
  std::optional<bool> enriched;
  std::optional<std::string> claimed_from;  // compared with the claim's UTC date, inclusive
  std::optional<std::string> claimed_to;
  std::optional<std::string> search;  // anywhere in the docket number, any case; % and _ stay wildcards
  std::optional<bool> exported;
  std::optional<bool> validated;
  std::optional<std::vector<std::int64_t>> lead_ids;  // court-record lead ids, bound as one array
};

struct ClaimedLeadConditions {
  // "tenant_id = $1 AND ..." joined with " AND ".
  std::string sql;
  // The filter's values for $first_placeholder onwards, in their order (not the tenant id).
  db::Params params;
  // A given but empty lead id list: no row can match, so no statement needs to run.
  bool matches_nothing = false;
};

// The conditions for the tenant (always $1) and the filter, whose placeholders are numbered
// from `first_placeholder` on (4 when $2 and $3 are taken by a page's limit and offset).
ClaimedLeadConditions build_claimed_lead_conditions(const ClaimedLeadFilter& filter, int first_placeholder);

}  // namespace claims
