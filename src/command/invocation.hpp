// One invocation of a named command as a transport (the window shell, the command harness)
// hands it over, its answer channel, and the helpers that make every invocation answer
// exactly once. Any thread may use them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "command/command.hpp"
#include "core/json.hpp"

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

// Runs a command body; an exception it lets escape becomes the error text
// "Internal error: <what>", so every task answers and none ends the process.
CommandResult run_guarded(const std::function<CommandResult()>& body);

// Resolves with the value or rejects with the error text.
void answer(Responder& responder, const CommandResult& result);

}  // namespace app
