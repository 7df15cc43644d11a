/*
 * Finds a lead's claimed-lead id, then reads its enriched and validated flags from the two maps; a
 * missing entry counts as false.
 */
#include "export/lead_status.hpp"

namespace exports {
namespace {

bool flag_of(const FlagByClaimedId& flags, const std::string& claimed_id) {
  auto it = flags.find(claimed_id);
  return it != flags.end() && it->second;
}

}  // namespace

std::pair<bool, bool> get_lead_status(std::int64_t lead_id, const ClaimedIdByLead& claimed_id_by_lead,
                                      const FlagByClaimedId& enriched_by_claimed,
                                      const FlagByClaimedId& validated_by_claimed) {
  auto it = claimed_id_by_lead.find(lead_id);
  // A lead with no claimed lead returns at once, without reading either flag map.
  if (it == claimed_id_by_lead.end()) return {false, false};
  return {flag_of(enriched_by_claimed, it->second), flag_of(validated_by_claimed, it->second)};
}

}  // namespace exports
