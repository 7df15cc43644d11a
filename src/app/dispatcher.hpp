// Hands each invocation to its command: checks the arguments in table order, runs the
// body (async commands on the worker pool, sync ones on the calling thread) and answers
// exactly once. Keeps no state between invocations; dispatch() may be called from any
// thread, and answers may arrive in any order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/command.hpp"
#include "core/json.hpp"
#include "core/task_pool.hpp"

namespace app {

// The answer channel of one invocation; called exactly once, from any thread.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(const core::Json& value) = 0;
  virtual void reject(const core::Json& value) = 0;
};

struct Invocation {
  std::string name;
  core::Json args;  // the arguments object; anything else reads as no arguments
  std::shared_ptr<Responder> responder;
};

// "Command <name> not found": the rejection for a name outside the table.
std::string command_not_found(std::string_view name);

// The rejection for an argument that is missing or cannot be decoded, or nullopt.
std::optional<std::string> check_args(const Command& command, const core::Json& args);

// Runs a command body; an exception it lets escape becomes the error text
// "Internal error: <what>", so every task answers and none ends the process.
CommandResult run_guarded(const std::function<CommandResult()>& body);

// Resolves with the value or rejects with the error text.
void answer(Responder& responder, const CommandResult& result);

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
