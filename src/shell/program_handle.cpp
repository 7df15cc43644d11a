/*
 * Carries out the program's handle on the shell. `emit` goes straight to the shell's event hub.
 * Window queries and window opening run on the main thread through on_main, and the calling thread
 * is blocked until they finish. Outside pages share one web context, created on first use, whose
 * data and cache folders are "<identifier>/outside-pages" under the user data and cache
 * directories. Each opened window attaches its navigation hook to its view's decide-policy signal.
 * clear_outside_data wipes that context's site data and waits for the result when called off the
 * main thread.
 */
#include "shell/program_handle.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "core/console.hpp"
#include "shell/event_hub.hpp"
#include "shell/extra_ca.hpp"
#include "shell/main_queue.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

// Runs `work` on the main thread and gives its result.
template <class F>
auto on_main(F work) -> decltype(work()) {
  // Already on the main thread the work runs directly, because posting it and then waiting would
  // block the very loop that has to run it.
  if (on_main_thread()) return work();
  // The task is held by a shared_ptr so the posted callback keeps it alive until it runs;
  // result.get() blocks until then and rethrows any exception thrown by work.
  auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
  auto result = task->get_future();
  post_to_main([task] { (*task)(); });
  return result.get();
}

// Only navigation and new-window decisions are checked. If the hook refuses the URI, the decision
// is ignored and TRUE stops further handling. Every other case returns FALSE and is left to the
// default handling.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto& hook = *static_cast<app::NavigationHook*>(data);
  if (uri && !hook(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Destroy notifier of the signal connection: it frees the hook that open_window allocated, when
// the handler is disconnected with its web view.
void drop_hook(gpointer data, GClosure*) { delete static_cast<app::NavigationHook*>(data); }

constexpr auto kClearDataLimit = std::chrono::seconds(10);

void on_data_cleared(GObject* manager, GAsyncResult* result, gpointer data) {
  // Takes back ownership of the heap shared_ptr handed to the clear call, so it is freed on every
  // path. The promise is set even when clearing failed, so a waiter is released either way.
  std::unique_ptr<std::shared_ptr<std::promise<void>>> cleared(static_cast<std::shared_ptr<std::promise<void>>*>(data));
  GError* error = nullptr;
  if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error)) {
    core::print_error_line(std::string("[shell] Clearing the sign-in window's data failed: ") + error->message);
    g_error_free(error);
  }
  (*cleared)->set_value();
}

}  // namespace

ProgramHandle::~ProgramHandle() {
  if (outside_context_) g_object_unref(outside_context_);
}

void ProgramHandle::emit(std::string_view event, const core::Json& payload) { shell_.events().emit(event, payload); }

bool ProgramHandle::has_window(std::string_view label) {
  std::string name(label);
  return on_main([&] { return shell_.window(name) != nullptr; });
}

std::expected<void, app::OpenWindowError> ProgramHandle::open_window(app::OutsideWindow request) {
  return on_main([&]() -> std::expected<void, app::OpenWindowError> {
    // A label already in use is refused with the flag set, and no second window is opened.
    if (shell_.window(request.label)) return std::unexpected(app::OpenWindowError{true, ""});
    WindowConfig config;
    config.label = request.label;
    config.title = request.title;
    config.width = request.width;
    config.height = request.height;
    config.centered = true;
    config.resizable = false;
    config.always_on_top = true;
    config.focus = true;
    // Loaded once, with the hook already in place: a blank page loaded first could still
    // be committing on a busy machine and take the place of the sign-in page.
    Window& window = shell_.open_window(config, request.url, outside_context(), [&](Window& opened) {
      // A fixed-size window takes its size from its content.
      gtk_widget_set_size_request(GTK_WIDGET(opened.view()), request.width, request.height);
      // The hook lives as long as the web view: closing the window drops it.
      g_signal_connect_data(opened.view(), "decide-policy", G_CALLBACK(on_decide_policy),
                            new app::NavigationHook(std::move(request.navigation_hook)), drop_hook, GConnectFlags(0));
      trust_extra_ca(opened.view(), outside_context());
    });
    gtk_widget_grab_focus(GTK_WIDGET(window.view()));
    return {};
  });
}

void ProgramHandle::close_window(std::string_view label) {
  std::string name(label);
  post_to_main([this, name] {
    if (Window* window = shell_.window(name)) window->close();
  });
}

void ProgramHandle::clear_outside_data() {
  // Waited for off the main thread, so that a sign-in started next meets none of the data.
  auto cleared = std::make_shared<std::promise<void>>();
  auto done = cleared->get_future();
  // The clearing is started on the main thread, where the outside context is used. The heap copy
  // of the shared_ptr keeps the promise alive until on_data_cleared runs, even after this call has
  // stopped waiting.
  post_to_main([this, cleared] {
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(outside_context());
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_data_cleared,
                                      new std::shared_ptr<std::promise<void>>(cleared));
  });
  // On the main thread this returns at once, since waiting would block the loop that finishes the
  // clear. Any other thread waits at most kClearDataLimit and then returns whether or not clearing
  // is done.
  if (!on_main_thread()) done.wait_for(kClearDataLimit);
}

// Created once and then reused until the destructor unrefs it. The data manager reference made
// here is released right after the context is built on it.
WebKitWebContext* ProgramHandle::outside_context() {
  if (!outside_context_) {
    const std::string folder = shell_.context().identifier + "/outside-pages";
    gchar* data = g_build_filename(g_get_user_data_dir(), folder.c_str(), nullptr);
    gchar* cache = g_build_filename(g_get_user_cache_dir(), folder.c_str(), nullptr);
    WebKitWebsiteDataManager* manager =
        webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, nullptr);
    g_free(data);
    g_free(cache);
    outside_context_ = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
  }
  return outside_context_;
}

}  // namespace shell
