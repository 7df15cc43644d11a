// Enrichment of claimed leads through the service's enrichment operation: one lead for the
// details panel, or a list one lead after another. Only a readable 2xx reply whose status is
// "success" marks a lead enriched and meters one enrichment; nothing of the contact data is
// stored. Safe from any thread; one call runs its steps in turn, without a lock.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "db/app_database.hpp"
#include "enrichment/results.hpp"
#include "leads/leads_database.hpp"

namespace enrichment {

// The signed-in editor's claimed lead enriched (provider defaults to "whitepages"), or the
// command's error text: the session's, the viewer refusal, the quota texts (which hold
// "limit reached"), the lead's, the settings' and the exchange's.
std::expected<EnrichmentResult, std::string> enrich_lead(const db::AppDatabase& db, const leads::LeadsDatabase& leads_db,
                                                         const std::string& claimed_lead_id,
                                                         const std::optional<std::string>& provider);

// Every id in turn, one item each, within the smaller remainder of the two periods: ids past
// it get "Quota limit reached". Fails as a whole only before the first lead (session, viewer,
// quota checks, no room at all, settings).
std::expected<BulkEnrichmentResult, std::string> enrich_leads_bulk(const db::AppDatabase& db,
                                                                   const leads::LeadsDatabase& leads_db,
                                                                   const std::vector<std::string>& claimed_lead_ids,
                                                                   const std::optional<std::string>& provider);

}  // namespace enrichment
