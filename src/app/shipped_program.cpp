/*
 * Assembles the shipped Program: setup runs run_setup_hook, and each router call builds one
 * Dispatcher that the returned function shares. The restart hooks give the instance lock up before
 * a successor starts and take it again if that successor failed.
 */
#include "app/shipped_program.hpp"

#include <utility>

#include "app/dispatcher.hpp"
#include "app/instance_lock.hpp"
#include "app/startup.hpp"
#include "command/data_folder.hpp"

namespace app {

Program shipped_program() {
  return {
      .setup = [](AppHandle& handle) { return run_setup_hook(handle); },
      .router = [](core::TaskPool& pool, CommandContext context) -> Router {
        auto dispatcher = std::make_shared<Dispatcher>(pool, context);
        return [dispatcher](Invocation invocation) { return dispatcher->dispatch(std::move(invocation)); };
      },
      .release_for_successor = [] { release_instance_lock(); },
      .successor_failed = [] { acquire_instance_lock(user_data_folder()); },
  };
}

}  // namespace app
