#include "claims/claimed_lead_view.hpp"

namespace claims {

std::optional<models::Lead> lead_as_claimed(const models::ClaimedLead& claim, std::optional<models::Lead> lead) {
  if (!lead || claim.enriched) return lead;
  lead->defendant_street.reset();
  lead->defendant_city.reset();
  lead->defendant_state.reset();
  lead->defendant_zip.reset();
  lead->defendant_phone.reset();
  lead->defendant_email.reset();
  return lead;
}

}  // namespace claims
