// A batch validation of claimed leads' mailing addresses: the quota's cut, one read of the
// claimed leads and of their court records, one request per enriched lead with a street
// under a rate limiter of the batch's own with a circuit breaker (no retries), each address
// the service validated marked and billed as its answer arrives, the batch's events and one
// item per lead. Runs in the invoking command's task; its request tasks run on a
// small pool of its own. Safe from any thread; two runs share nothing but the databases.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "db/app_database.hpp"
#include "enrichment/progress.hpp"
#include "enrichment/rate_limiter.hpp"
#include "enrichment/service_client.hpp"
#include "enrichment/service_settings.hpp"
#include "enrichment/types.hpp"
#include "leads/leads_database.hpp"
#include "models/claimed_lead.hpp"
#include "validation/results.hpp"

namespace validation {

struct PreparedValidation {
  std::vector<enrichment::ValidationTask> tasks;
  std::vector<enrichment::ValidationTaskResult> skipped;  // each with a Skipped outcome
};

// Skips: "Not enriched — must enrich before validating", "Lead not found", "No street
// address available". Fails only when the court records cannot be read.
std::expected<PreparedValidation, std::string> prepare_validation_tasks(
    const std::vector<models::ClaimedLead>& claimed, const leads::LeadsDatabase& leads_db);

// One validation request and its outcome: Failed with "Request failed: ...", "Rate
// limited", "Response read error: ...", "Server error: <body>", "Client error: <body>" or
// "Parse error: ..."; else by the reply's status word.
enrichment::ValidationOutcome validate_one(const enrichment::ServiceClient& client,
                                           const enrichment::ServiceSettings& settings,
                                           const enrichment::ValidationTask& task);

// The answer (the summary is sent as the completion event), or the run's error text: the
// quota texts, "Failed to batch-fetch claimed leads: ...", "Failed to batch-fetch leads:
// ...", the settings' texts, "Failed to batch-mark validated: ...". `lines` receives the
// diagnostic lines (standard error when empty).
std::expected<BulkValidationResult, std::string> run_validation_pipeline(
    const std::string& tenant_id, const std::string& user_id, const std::vector<std::string>& claimed_lead_ids,
    const db::AppDatabase& db, const leads::LeadsDatabase& leads_db, const enrichment::PipelineConfig& config,
    const enrichment::ProgressEmitter& emitter, enrichment::RateLimiter::Lines lines = {});

}  // namespace validation
