/*
 * Turns batch counters and summaries into JSON events and sends them through the app handle.
 * BatchEvents picks the enrichment or validation event names from its kind, so both pipelines
 * share one path. Sending does nothing without a handle and swallows any exception that emit
 * throws.
 */
#include "enrichment/progress.hpp"

#include "command/app_handle.hpp"

namespace enrichment {

core::Json BatchProgress::to_json() const {
  return {{"total", total},   {"completed", completed}, {"successful", successful},    {"failed", failed},
          {"skipped", skipped}, {"retried", retried},   {"rate_limited", rate_limited}};
}

core::Json BatchResult::to_json() const {
  return {{"total", total},     {"successful", successful},     {"failed", failed},
          {"skipped", skipped}, {"retried", retried},           {"elapsed_secs", elapsed_secs},
          {"quota_consumed", quota_consumed}};
}

void ProgressEmitter::send(const char* event, const core::Json& payload) const {
  // Without an app handle, events are dropped silently.
  if (!app_handle_) return;
  try {
    app_handle_->emit(event, payload);
  } catch (...) {
    // A lost event must not disturb the batch.
  }
}

void ProgressEmitter::emit_progress(const BatchProgress& p) const { send("enrichment:progress", p.to_json()); }
void ProgressEmitter::emit_complete(const BatchResult& r) const { send("enrichment:complete", r.to_json()); }
// The rate-limited event's payload is the bare streak count, not an object.
void ProgressEmitter::emit_rate_limited(std::uint32_t n) const { send("enrichment:rate-limited", n); }
void ProgressEmitter::emit_validation_progress(const BatchProgress& p) const {
  send("validation:progress", p.to_json());
}
void ProgressEmitter::emit_validation_complete(const BatchResult& r) const {
  send("validation:complete", r.to_json());
}
void ProgressEmitter::emit_validation_rate_limited(std::uint32_t n) const { send("validation:rate-limited", n); }

// Each of the three methods picks its event by kind only; the payload is the same for both kinds.
void BatchEvents::progress(const BatchProgress& p) const {
  kind_ == Kind::Enrichment ? emitter_.emit_progress(p) : emitter_.emit_validation_progress(p);
}
void BatchEvents::complete(const BatchResult& r) const {
  kind_ == Kind::Enrichment ? emitter_.emit_complete(r) : emitter_.emit_validation_complete(r);
}
void BatchEvents::rate_limited(std::uint32_t n) const {
  kind_ == Kind::Enrichment ? emitter_.emit_rate_limited(n) : emitter_.emit_validation_rate_limited(n);
}

}  // namespace enrichment
