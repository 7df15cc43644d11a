/*
 * Withholds the defendant's contact fields of a court record until its claim is enriched.
 */
#include "claims/claimed_lead_view.hpp"

#include "leads/enrichment_scrub.hpp"

namespace claims {

std::optional<models::Lead> lead_as_claimed(const models::ClaimedLead& claim, std::optional<models::Lead> lead) {
  if (lead && !claim.enriched) leads::withhold_defendant_contact(*lead);
  return lead;
}

}  // namespace claims
