// The requests of a batch enrichment: one lookup and its classification, the first pass
// (one request task per lead under the rate limiter, with the circuit breaker) and the
// retry passes (one request at a time, after a growing pause), each request followed by its
// feedback to the limiter, the lead kept when found, and a progress event.
// Thread-safety: execute_tasks and execute_retries run in the pipeline's task; the shared
// handles of EnrichmentRun are used by its request tasks at the same time and are each safe
// for that.
#pragma once

#include <vector>

#include "enrichment/fan_out.hpp"
#include "enrichment/persister.hpp"
#include "enrichment/progress.hpp"
#include "enrichment/rate_limiter.hpp"
#include "enrichment/service_client.hpp"
#include "enrichment/service_settings.hpp"
#include "enrichment/types.hpp"

namespace enrichment {

// What the request tasks of one run share; everything outlives the run.
struct EnrichmentRun {
  const ServiceClient& client;
  const ServiceSettings& settings;
  RateLimiter& limiter;
  RunCounters& counters;
  const BatchEvents& events;
  RateLimiter::Lines lines;  // the run's diagnostic lines (standard error)
  BatchPersister& persister;  // keeps each lead found, before its progress event
};

// One lookup: Success or NotFound for a readable reply below status 400 (by its status
// word), else Failed with the status (absent without a response), retryable for a time-out
// or a failed connection, 429, 5xx, 401, 403, 408 and a body that could not be read.
TaskOutcome execute_single(const ServiceClient& client, const ServiceSettings& settings, const EnrichmentTask& task);

struct FirstPass {
  std::vector<TaskResult> results;     // in the order started
  std::vector<EnrichmentTask> retries;  // the tasks of retryable failures, in that order
};

// Every task in turn, until the breaker opens.
FirstPass execute_tasks(const std::vector<EnrichmentTask>& tasks, EnrichmentRun& run, const PipelineConfig& config);

// Up to config.max_retries passes over `retries`, pass r after a pause of
// retry_base_delay_ms x 2^r, none once the breaker is open. The results in the order made.
std::vector<TaskResult> execute_retries(std::vector<EnrichmentTask> retries, EnrichmentRun& run,
                                        const PipelineConfig& config);

}  // namespace enrichment
