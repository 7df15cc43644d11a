// Validation of a claimed lead's mailing address: from the court record's stored validation
// when it has one, else through the service's validation operation; one lead, or a list one
// lead after another. Only a result that the service could complete (or a stored one) marks
// the lead validated and meters one validation. Nothing of the address is stored. Safe from
// any thread; one call runs its steps in turn, without a lock.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "db/app_database.hpp"
#include "enrichment/service_requests.hpp"
#include "leads/leads_database.hpp"
#include "models/lead.hpp"
#include "validation/results.hpp"

namespace validation {

// The address to send for `lead`: its own street (never the docket's), its own city, state
// and ZIP when present, else the docket's; an absent or empty choice is the error text.
std::expected<enrichment::ValidationRequest, std::string> validation_request_for(const models::Lead& lead);

// The signed-in editor's enriched claimed lead validated, or the command's error text: the
// session's, the viewer refusal, the enrichment-first text, the lead's, the quota texts
// (which hold "limit reached"), the address's, the settings' and the exchange's.
std::expected<ValidationResult, std::string> validate_address(const db::AppDatabase& db,
                                                              const leads::LeadsDatabase& leads_db,
                                                              const std::string& claimed_lead_id);

// validate_address for every id in turn, one item each; a quota refusal ends the list.
// Never fails as a whole.
BulkValidationResult validate_addresses_bulk(const db::AppDatabase& db, const leads::LeadsDatabase& leads_db,
                                             const std::vector<std::string>& claimed_lead_ids);

}  // namespace validation
