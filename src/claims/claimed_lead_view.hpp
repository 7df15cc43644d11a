// A court record as a claim shows it, in the claimed-lead list and in the details alike:
// the defendant's contact fields that enrichment fills stay withheld until the claim is
// enriched. Pure functions; safe from any thread.
#pragma once

#include <optional>

#include "models/claimed_lead.hpp"
#include "models/lead.hpp"

namespace claims {

// `lead` unchanged for an enriched claim; otherwise without the defendant's street, city,
// state, zip, phone and e-mail. Every other field (the plaintiff's contacts, the validated
// and the docket address included) stays as read. No lead stays no lead.
std::optional<models::Lead> lead_as_claimed(const models::ClaimedLead& claim, std::optional<models::Lead> lead);

}  // namespace claims
