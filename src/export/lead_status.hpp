// Whether an exported lead's claim is enriched and validated, from the maps the exports build
// of the tenant's claimed leads. Pure function; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace exports {

using ClaimedIdByLead = std::unordered_map<std::int64_t, std::string>;
using FlagByClaimedId = std::unordered_map<std::string, bool>;

// (enriched, validated); (false, false) for a lead without a claimed lead, and false for a
// flag the claimed lead has no entry for.
std::pair<bool, bool> get_lead_status(std::int64_t lead_id, const ClaimedIdByLead& claimed_id_by_lead,
                                      const FlagByClaimedId& enriched_by_claimed,
                                      const FlagByClaimedId& validated_by_claimed);

}  // namespace exports
