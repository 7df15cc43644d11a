// Hands each invocation to its command of the table: checks the arguments in table order,
// runs the body (async commands on the worker pool, sync ones on the calling thread) and
// answers exactly once. Keeps no state between invocations; dispatch() may be called from
// any thread, and answers may arrive in any order.
#pragma once

#include "command/command.hpp"
#include "command/invocation.hpp"
#include "core/task_pool.hpp"

namespace app {

class Dispatcher {
 public:
  Dispatcher(core::TaskPool& pool, CommandContext context);

  // False when the name is not a command; the invocation is then left to the caller.
  bool dispatch(Invocation invocation);

 private:
  void run(const Command& command, Invocation& invocation);

  core::TaskPool& pool_;
  CommandContext context_;
};

}  // namespace app
