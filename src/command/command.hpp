// One named command: how it runs, the arguments it reads (in order) and its body.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command/args.hpp"
#include "core/json.hpp"

namespace app {

struct AppState;
class AppHandle;

// What a command body is handed besides its arguments. `state` is null only before the
// setup hook has registered the application state.
struct CommandContext {
  const AppState* state = nullptr;
  AppHandle* handle = nullptr;
};

using CommandResult = std::expected<core::Json, std::string>;
using Handler = std::function<CommandResult(const Args&, CommandContext&)>;

// Async commands run on the worker pool; sync ones answer on the delivering thread.
enum class Kind { Async, Sync };

struct Command {
  std::string_view name;
  Kind kind;
  std::vector<ArgSpec> args;
  Handler handler;  // empty: the command's feature is not part of this build
};

}  // namespace app
