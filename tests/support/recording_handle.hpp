// A window stand-in that records every event a command emits, for tests of progress events.
// Safe to emit from any thread; `on_event`, when set, runs inside emit on the emitting thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "command/app_handle.hpp"
#include "core/json.hpp"

namespace testing_support {

class RecordingHandle : public app::AppHandle {
 public:
  void emit(std::string_view event, const core::Json& payload) override;
  std::vector<core::Json> events();  // {"event": name, "payload": payload}, in order
  // The payloads of the events of that name, in order.
  std::vector<core::Json> payloads(const std::string& name);

  std::function<void(const core::Json& payload)> on_event;

 private:
  std::mutex mutex_;
  std::vector<core::Json> events_;
};

}  // namespace testing_support
