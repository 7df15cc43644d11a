// What the batch enrichment and validation tests stand on besides EnrichmentSetup: the two
// databases opened in this process (so a test runs a pipeline with a configuration of its
// own), an interface that records the events, and a sink for the diagnostic lines.
// One test thread uses an instance; the recorders may be fed from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "command/app_handle.hpp"
#include "db/app_database.hpp"
#include "enrichment/progress.hpp"
#include "enrichment/rate_limiter.hpp"
#include "enrichment/types.hpp"
#include "leads/leads_database.hpp"
#include "support/enrichment_setup.hpp"
#include "support/recording_handle.hpp"

namespace testing_support {

class LineRecorder {
 public:
  enrichment::RateLimiter::Lines sink();
  std::vector<std::string> lines();

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

struct BatchPipelineSetup {
  BatchPipelineSetup();

  // The command's configuration, but unpaced and with short pauses and time limits, for
  // the tests that are not about pacing.
  static enrichment::PipelineConfig quick_config();

  // A trigger that makes every change of the claimed leads' `flag` column fail with
  // "flag updates are refused".
  void refuse_flag_updates(const std::string& flag);

  EnrichmentSetup setup;
  db::AppDatabase app_db;
  leads::LeadsDatabase leads_db;
  RecordingHandle handle;
  enrichment::ProgressEmitter emitter{&handle};
  LineRecorder lines;
};

}  // namespace testing_support
