// Puts the shell together before it runs: its plugins in registration order, the setup
// hook and the command handler; run() then opens the configured windows, calls the hook on a
// start-up thread and runs the event loop meanwhile, so that the windows draw and load their
// pages while the hook connects its services. Invocations wait until the hook has returned.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app_context.hpp"
#include "shell/plugin.hpp"
#include "shell/shell.hpp"

namespace shell {

using SetupHook = std::function<void(Shell&)>;

class ShellBuilder {
 public:
  ShellBuilder& plugin(std::unique_ptr<Plugin> plugin);
  ShellBuilder& setup(SetupHook hook);
  ShellBuilder& invoke_handler(CommandHandler handler);

  // Returns when the event loop ends, or at once with why the shell cannot start.
  // `on_ready` (test tools) runs on the main thread after the setup hook.
  std::expected<void, std::string> run(AppContext context, const std::function<void(Shell&)>& on_ready = {});

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler handler_;
};

}  // namespace shell
