// The program as a transport (the window shell) runs it. The top floor (src/app/) builds
// one and hands it to the transport, so no transport includes the wiring: the start-up,
// the routing of invocations to the command table, and what a restart hands its successor.
// Built once, before the transport runs; its functions are called as each member says.
#pragma once

#include <functional>
#include <memory>

#include "command/app_handle.hpp"
#include "command/app_state.hpp"
#include "command/command.hpp"
#include "command/invocation.hpp"
#include "core/task_pool.hpp"

namespace app {

// Routes one invocation; false when no command has its name (the invocation is then left
// to the caller). Any thread.
using Router = std::function<bool(Invocation)>;

struct Program {
  // Connects the stores and services; once, on the start-up thread. `handle` lives as long
  // as the process.
  std::function<std::unique_ptr<AppState>(AppHandle& handle)> setup;
  // The router whose bodies run on `pool` and are handed `context`; once, after setup.
  std::function<Router(core::TaskPool& pool, CommandContext context)> router;
  // Before a restart starts the successor: gives up what the successor takes at its start.
  std::function<void()> release_for_successor;
  // The successor could not be started: takes back what release_for_successor gave up.
  std::function<void()> successor_failed;
};

}  // namespace app
