// A batch enrichment of claimed leads: the quota's cut, one read of the claimed leads and
// of their court records, lookups under a rate limiter of the batch's own with retry passes
// and a circuit breaker, each lead whose lookup found contact details marked and billed as
// its answer arrives, and the events of the batch. Runs in the invoking command's task;
// its request tasks run on a small pool of its own. Safe from any thread; two runs share
// nothing but the databases.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "db/app_database.hpp"
#include "enrichment/progress.hpp"
#include "enrichment/rate_limiter.hpp"
#include "enrichment/results.hpp"
#include "enrichment/types.hpp"
#include "leads/leads_database.hpp"

namespace enrichment {

struct EnrichmentBatch {
  BatchResult summary;                   // also sent as the completion event
  std::vector<std::string> unknown_ids;  // ids of no claimed lead of the tenant, counted failed
  std::vector<BulkEnrichmentItemResult> items;  // one per id asked, in that order
};

// The batch's outcome, or the run's error text: the quota texts, "Failed to batch-fetch
// claimed leads: ...", "Failed to batch-fetch leads: ...", the settings' texts, "Failed to
// batch-mark enriched: ...". `lines` receives the diagnostic lines (standard error when empty).
std::expected<EnrichmentBatch, std::string> run_enrichment_pipeline(const db::AppDatabase& db,
                                                                    const leads::LeadsDatabase& leads_db,
                                                                    const std::string& tenant_id,
                                                                    const std::string& user_id,
                                                                    const std::vector<std::string>& claimed_lead_ids,
                                                                    const std::string& provider,
                                                                    const PipelineConfig& config,
                                                                    const ProgressEmitter& emitter,
                                                                    RateLimiter::Lines lines = {});

// Standard error, for the pipelines' diagnostic lines.
RateLimiter::Lines standard_error_lines();

}  // namespace enrichment
