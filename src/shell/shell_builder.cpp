#include "shell/shell_builder.hpp"

#include <gtk/gtk.h>

#include <thread>

#include "shell/main_queue.hpp"
#include "shell/painting.hpp"

namespace shell {

ShellBuilder& ShellBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

ShellBuilder& ShellBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

std::expected<void, std::string> ShellBuilder::run(AppContext context, const std::function<void(Shell&)>& on_ready) {
  paint_on_cpu_by_default();
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open the display");
  bind_main_thread();
  // Lives until the process ends: commands still running on the pool may use it.
  auto* shell = new Shell(std::move(context), std::move(plugins_), std::move(handler_));
  for (const auto& config : shell->context().windows) shell->open_window(config);
  auto started = [shell, on_ready] {
    shell->finish_start();
    if (on_ready) on_ready(*shell);
  };
  if (setup_) {
    // A hook that fails ends the process from its own thread.
    std::thread([shell, setup = std::move(setup_), started] {
      setup(*shell);
      post_to_main(started);
    }).detach();
  } else {
    started();
  }
  gtk_main();
  return {};
}

}  // namespace shell
