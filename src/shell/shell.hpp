// The running desktop shell: the web context with its asset scheme and data folders, the
// open windows, the plugins, the worker pool, the managed application state and the event
// channel. Created and used on the main thread; handle() and pool() may be used from any
// thread, manage() from the start-up thread.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command/app_handle.hpp"
#include "command/app_state.hpp"
#include "command/invocation.hpp"
#include "core/task_pool.hpp"
#include "shell/app_context.hpp"
#include "shell/file_scope.hpp"
#include "shell/plugin.hpp"

namespace shell {

class Shell;
class Window;
class EventHub;
class ProgramHandle;

// Routes one program invocation; false when no command has its name.
using CommandHandler = std::function<bool(Shell&, app::Invocation)>;

class Shell {
 public:
  Shell(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  const AppContext& context() const { return context_; }
  app::AppHandle& handle();
  core::TaskPool& pool() { return pool_; }

  // The managed state; registered once, a second registration is dropped. The setup hook
  // registers it on the start-up thread; it is read only once start-up has finished.
  void manage(std::unique_ptr<app::AppState> state);
  const app::AppState* state() const { return state_.get(); }

  // Start-up has finished: the invocations held until now run, in the order they came.
  void finish_start();

  // Opens a window showing `uri` (empty: the config's local page). A window opened on a
  // local page stays on local pages. Ends the event loop when the last window closes.
  // `before_load` sees the window before its page starts loading (to connect its handlers).
  Window& open_window(const WindowConfig& config, const std::string& uri = {},
                      WebKitWebContext* web_context = nullptr,
                      const std::function<void(Window&)>& before_load = {});
  Window* window(std::string_view label);
  std::vector<Window*> windows();

  Plugin* plugin(std::string_view family);
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
  EventHub& events() { return *events_; }
  // The paths the file commands may reach (any thread).
  FileScope& file_scope() { return file_scope_; }

  // The address of a local page, and whether an address is one.
  std::string local_uri(std::string_view path) const;
  static bool is_local_uri(std::string_view uri);

  // Decides and runs one invocation posted by the page of `from`; before start-up has
  // finished it is held, so that no command runs without the managed state.
  void invoke(Window& from, std::string message, std::shared_ptr<app::Responder> responder);

 private:
  friend class Window;
  WebKitWebContext* web_context() const { return web_context_; }
  const std::string& page_key() const { return page_key_; }
  void window_closed(Window& window);
  void invoke_shell(Window& from, std::string_view address, const core::Json& args,
                    std::shared_ptr<app::Responder> responder);

  AppContext context_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  core::TaskPool pool_;
  std::unique_ptr<EventHub> events_;
  std::unique_ptr<ProgramHandle> handle_;
  std::unique_ptr<app::AppState> state_;
  FileScope file_scope_;
  std::string page_key_;
  WebKitWebContext* web_context_ = nullptr;
  std::vector<std::unique_ptr<Window>> windows_;
  struct HeldInvocation {
    Window* from;
    std::string message;
    std::shared_ptr<app::Responder> responder;
  };
  bool started_ = false;
  std::vector<HeldInvocation> held_;
};

}  // namespace shell
