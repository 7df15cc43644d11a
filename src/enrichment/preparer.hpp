// Preparation of a batch enrichment: the claimed leads of the batch turned into one lookup
// task each, or into a skip with its reason when the lead is not to be sent. Reads the
// court records once; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "enrichment/types.hpp"
#include "leads/leads_database.hpp"
#include "models/claimed_lead.hpp"

namespace enrichment {

struct PreparedEnrichment {
  std::vector<EnrichmentTask> tasks;
  std::vector<TaskResult> skipped;  // each with an outcome::Skipped
};

// Skips: "Already enriched", "Lead not found", "No defendant name", "No defendant_id".
// Fails only when the court records cannot be read ("Failed to batch-fetch leads: ...").
std::expected<PreparedEnrichment, std::string> prepare_tasks(const std::vector<models::ClaimedLead>& claimed,
                                                            const leads::LeadsDatabase& leads_db,
                                                            const std::string& provider);

}  // namespace enrichment
