// The events by which a batch enrichment or validation reports to the interface while it
// runs: progress, completion and rate limiting, each under the batch kind's prefix
// ("enrichment:" or "validation:"). Sending never fails for the caller: an event that
// cannot be delivered is dropped silently.
// Thread-safety: an emitter holds no mutable state; any thread may emit at any time.
#pragma once

#include <cstdint>

#include "core/json.hpp"

namespace app {
class AppHandle;
}

namespace enrichment {

struct BatchProgress {
  std::uint32_t total = 0;
  std::uint32_t completed = 0;
  std::uint32_t successful = 0;
  std::uint32_t failed = 0;
  std::uint32_t skipped = 0;
  std::uint32_t retried = 0;
  bool rate_limited = false;

  // The seven keys in this order.
  core::Json to_json() const;
};

struct BatchResult {
  std::uint32_t total = 0;
  std::uint32_t successful = 0;
  std::uint32_t failed = 0;
  std::uint32_t skipped = 0;
  std::uint32_t retried = 0;
  double elapsed_secs = 0;  // always written with a fraction (2.0)
  std::uint32_t quota_consumed = 0;

  core::Json to_json() const;
};

class ProgressEmitter {
 public:
  // Null: every event is dropped (a caller without an interface).
  explicit ProgressEmitter(app::AppHandle* app_handle) : app_handle_(app_handle) {}

  void emit_progress(const BatchProgress& progress) const;
  void emit_complete(const BatchResult& result) const;
  void emit_rate_limited(std::uint32_t consecutive_429s) const;
  void emit_validation_progress(const BatchProgress& progress) const;
  void emit_validation_complete(const BatchResult& result) const;
  void emit_validation_rate_limited(std::uint32_t consecutive_429s) const;

 private:
  void send(const char* event, const core::Json& payload) const;

  app::AppHandle* app_handle_;
};

// The emitter's three events of one batch kind, for the code both pipelines share.
class BatchEvents {
 public:
  enum class Kind { Enrichment, Validation };
  BatchEvents(const ProgressEmitter& emitter, Kind kind) : emitter_(emitter), kind_(kind) {}

  void progress(const BatchProgress& progress) const;
  void complete(const BatchResult& result) const;
  void rate_limited(std::uint32_t consecutive_429s) const;

 private:
  const ProgressEmitter& emitter_;
  Kind kind_;
};

}  // namespace enrichment
