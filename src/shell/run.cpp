/*
 * Takes a program from its start to the end of the shell's run. It loads .env and registers the
 * five plugins, the program's setup hook and the command handler. It then builds the application
 * context on a separate thread with an 8 MiB stack and runs the builder. Both the normal end and
 * start failures leave through std::_Exit after flushing the standard streams, so no destructors
 * or atexit handlers run. Start failures exit with status 101 and a normal end with 0.
 */
#include "shell/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/env_file.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/shell_builder.hpp"

namespace shell {
namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;

// Flushes stdout before writing the message, so earlier output still appears ahead of the error on
// a shared terminal.
[[noreturn]] void fail(const std::string& message) {
  std::fflush(stdout);
  std::fputs((message + "\n").c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(101);
}

using ContextResult = std::expected<AppContext, std::string>;

// Handed to the thread through its void* argument. `result` stays empty until the build function
// returns.
struct ContextJob {
  const std::function<ContextResult()>* build;
  std::optional<ContextResult> result;
};

// The caller blocks in pthread_join, so `job` and `build`, both on this stack, outlive the thread
// that uses them. If the thread cannot be created, the process ends through fail instead of
// building on the current stack.
ContextResult context_on_large_stack(const std::function<ContextResult()>& build) {
  ContextJob job{&build, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<ContextJob*>(p);
        j->result = (*j->build)();
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fail("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

}  // namespace

std::expected<AppContext, std::string> build_app_context() {
  auto context = make_app_context(interface_files(), window_icon_files());
  // Another feed (a local one for the demo); the updater still refuses anything but https.
  if (const char* feed = std::getenv("UPDATE_FEED_URL"); context && feed && *feed) context->updater.endpoints = {feed};
  return context;
}

CommandHandler program_command_handler(const app::Program& program) {
  auto router = std::make_shared<app::Router>();
  // The router is built on the first command, when the shell's pool, state and handle are
  // available, and then kept in the shared_ptr. Every later call, and every copy of this handler,
  // reuses it.
  return [router, make_router = program.router](Shell& shell, app::Invocation invocation) {
    if (!*router) *router = make_router(shell.pool(), app::CommandContext{shell.state(), &shell.handle()});
    return (*router)(std::move(invocation));
  };
}

int run(const app::Program& program, const RunOptions& options) {
  core::load_dotenv();

  ShellBuilder builder;
  builder.plugin(opener_plugin())
      .plugin(dialog_plugin())
      .plugin(fs_plugin())
      .plugin(updater_plugin())
      .plugin(process_plugin(program.release_for_successor, program.successor_failed));
  // Whatever the program's setup returns for the handle is given to shell.manage.
  builder.setup([setup = program.setup](Shell& shell) { shell.manage(setup(shell.handle())); });
  builder.invoke_handler(options.command_handler ? options.command_handler : program_command_handler(program));

  // Test tools may replace the context builder; with none given, build_app_context is used.
  auto context = context_on_large_stack(options.build_context ? options.build_context : build_app_context);
  if (!context) fail("error while building the application context: " + context.error());

  if (auto ran = builder.run(std::move(*context), options.on_ready); !ran)
    fail("error while running the application: " + ran.error());
  // Nothing is torn down: pools, tasks and services end with the process.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace shell
