// What a command may do to the running program besides answering: push events to the
// interface. The window shell and the command harness each provide one.
// emit() may be called from any thread; events of one thread arrive in order.
#pragma once

#include <string_view>

#include "core/json.hpp"

namespace app {

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual void emit(std::string_view event, const core::Json& payload) = 0;
};

}  // namespace app
