// The records of the two batch pipelines: their fixed configuration, one lead's task and the
// outcome of sending it (or of not sending it). Plain values; copied freely between the
// pipeline's task and its request tasks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace enrichment {

struct PipelineConfig {
  std::uint32_t max_retries = 3;          // retry passes (enrichment only)
  std::uint64_t timeout_secs = 45;        // each request, connecting included
  std::uint64_t retry_base_delay_ms = 1500;  // pause before retry pass r: this x 2^r
  std::uint32_t requests_per_second = 2;
  std::uint32_t max_concurrent = 3;
};

struct EnrichmentTask {
  std::string claimed_lead_id;
  std::string name;
  std::string state;
  std::string zip;
  std::string provider;
  std::int64_t lead_id = 0;
  std::int64_t defendant_id = 0;
};

// Outcomes of an enrichment lookup. Success: a readable reply with the status word
// "success". NotFound: a readable reply with any other word (the service answered, but
// found nothing). Failed: no usable reply; `status` is absent when no response arrived.
namespace outcome {
struct Success {
  bool street = true;  // whether the reply carried a street address
};
struct NotFound {};
struct Failed {
  std::optional<long> status;
  bool retryable = false;
};
struct Skipped {
  std::string reason;
};
}  // namespace outcome

using TaskOutcome = std::variant<outcome::Success, outcome::NotFound, outcome::Failed, outcome::Skipped>;

struct TaskResult {
  EnrichmentTask task;
  TaskOutcome outcome;
};

struct ValidationTask {
  std::string claimed_lead_id;
  std::int64_t lead_id = 0;
  std::optional<std::int64_t> person_id;
  std::string street;
  std::string city;
  std::string state;
  std::string zip;
};

// Outcomes of a validation. Deliverable / Undeliverable: the service validated the address
// ("deliverable" or "deliverable_needs_unit", else any word but "error"). Unvalidated: the
// service answered "error", it could not validate the address. Failed: no usable reply,
// `status` 0 when no response arrived.
namespace validation_outcome {
struct Deliverable {};
struct Undeliverable {};
struct Unvalidated {
  std::string message;
};
struct Failed {
  std::string error;
  std::uint16_t status = 0;
};
using Skipped = outcome::Skipped;
}  // namespace validation_outcome

using ValidationOutcome = std::variant<validation_outcome::Deliverable, validation_outcome::Undeliverable,
                                       validation_outcome::Unvalidated, validation_outcome::Failed,
                                       validation_outcome::Skipped>;

struct ValidationTaskResult {
  ValidationTask task;
  ValidationOutcome outcome;
};

}  // namespace enrichment
