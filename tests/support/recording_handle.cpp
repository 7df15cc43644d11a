/*
 * Keeps each emitted event as an {"event","payload"} object in a mutex-guarded list. Readers get
 * copies.
 */
#include "support/recording_handle.hpp"

namespace testing_support {

using core::Json;

void RecordingHandle::emit(std::string_view event, const Json& payload) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back({{"event", std::string(event)}, {"payload", payload}});
  }
  // Runs outside the lock, so the callback may call events() or payloads() without deadlocking.
  if (on_event) on_event(payload);
}

std::vector<Json> RecordingHandle::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<Json> RecordingHandle::payloads(const std::string& name) {
  std::lock_guard lock(mutex_);
  std::vector<Json> out;
  for (const Json& event : events_)
    if (event["event"] == name) out.push_back(event["payload"]);
  return out;
}

}  // namespace testing_support
