// Test tool, never shipped: the real shell (window, asset scheme, bridge, capability,
// events) with a few test commands, driven by JSON lines on standard input:
//   {"id":N,"cmd":"eval","args":{"window":"main","script":"return await ..."}}
//       runs an async function body in the window's page once it has loaded (any window,
//       also one the program opened itself); answers its JSON value
//   {"id":N,"cmd":"open_window","args":{"label":"auth-login","url":"http://..."}}
//   {"id":N,"cmd":"window_xid","args":{"window":"main"}}
//   {"id":N,"cmd":"answer_file_dialog","args":{"path":"/x/y"}}  picks `path` in the open file dialog
//   {"id":N,"cmd":"answer_message_dialog","args":{"ok":true}}   answers the open message dialog
//   {"id":N,"cmd":"drag_source","args":{"paths":["/x"]}}  a window to drag those files from;
//       answers its X window id
//   {"id":N,"cmd":"pid"}
// Answers {"id":N,"ok":value} or {"id":N,"err":text}, one per line. At end of input it
// closes its windows, which ends the program.
// ZZ_TEST_HOST_BROKEN_CONTEXT=1 makes the application context fail to build.
// ZZ_TEST_HOST_VERSION, ZZ_TEST_HOST_UPDATE_ENDPOINT and ZZ_TEST_HOST_UPDATE_PUBKEY replace
// the configured version, update feed and update key.
#include <gdk/gdkx.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/shipped_program.hpp"
#include "core/json.hpp"
#include "shell/run.hpp"
#include "shell/window.hpp"

namespace {

using core::Json;

void print(const Json& line) {
  std::string text = core::to_text(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void answer_ok(const Json& id, const Json& value) { print(Json{{"id", id}, {"ok", value}}); }
void answer_err(const Json& id, const std::string& text) { print(Json{{"id", id}, {"err", text}}); }

// Test commands served besides the program's: they reach the bridge like any command.
bool test_command(shell::Shell& shell, app::Invocation& invocation) {
  const auto& args = invocation.args;
  auto responder = invocation.responder;
  if (invocation.name == "test_echo") {
    Json value = args.value("value", Json(nullptr));
    shell.pool().post([responder, value] { responder->resolve(value); });
  } else if (invocation.name == "test_fail") {
    std::string text = args.value("text", std::string("failed"));
    shell.pool().post([responder, text] { responder->reject(text); });
  } else if (invocation.name == "test_emit") {
    // Emits `count` events numbered from 0 from a worker thread, then `then` once.
    std::string event = args.value("event", std::string("test:tick"));
    std::string then = args.value("then", std::string("test:done"));
    int count = args.value("count", 0);
    auto& handle = shell.handle();
    shell.pool().post([responder, event, then, count, &handle] {
      for (int i = 0; i < count; ++i) handle.emit(event, i);
      handle.emit(then, count);
      responder->resolve(count);
    });
  } else if (invocation.name == "test_getenv") {
    const char* value = std::getenv(args.value("name", std::string()).c_str());
    responder->resolve(value ? Json(value) : Json(nullptr));
  } else {
    return false;
  }
  return true;
}

class Driver {
 public:
  explicit Driver(shell::Shell& shell) : shell_(shell) {
    for (auto* window : shell.windows()) watch(*window);
    GIOChannel* channel = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(channel, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, this);
    g_io_channel_unref(channel);
  }

 private:
  struct Pending {
    Json id;
    std::function<void()> run;
  };

  // The page may have loaded before it is watched: the program opens its main window before
  // its start-up work, and the driver starts only after that work.
  static bool has_loaded(WebKitWebView* view) {
    return !webkit_web_view_is_loading(view) && webkit_web_view_get_estimated_load_progress(view) >= 1.0;
  }

  void watch(shell::Window& window) {
    loaded_[window.label()] = has_loaded(window.view());
    watched_[window.label()] = window.view();
    g_signal_connect(window.view(), "load-changed", G_CALLBACK(on_load_changed), this);
    g_object_set_data_full(G_OBJECT(window.view()), "zz-label", g_strdup(window.label().c_str()), g_free);
    g_signal_connect(window.view(), "destroy", G_CALLBACK(on_view_destroyed), this);
  }

  bool watching(shell::Window& window) {
    auto it = watched_.find(window.label());
    return it != watched_.end() && it->second == window.view();
  }

  // A closed window's waiting scripts get an answer, and its label is free for a new window.
  static void on_view_destroyed(WebKitWebView* view, gpointer self) {
    auto* driver = static_cast<Driver*>(self);
    std::string label = static_cast<const char*>(g_object_get_data(G_OBJECT(view), "zz-label"));
    if (driver->watched_[label] != view) return;
    driver->watched_.erase(label);
    driver->loaded_.erase(label);
    auto waiting = std::move(driver->waiting_[label]);
    driver->waiting_.erase(label);
    for (auto& task : waiting) answer_err(task.id, "window " + label + " was closed");
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* driver = static_cast<Driver*>(self);
    std::string label = static_cast<const char*>(g_object_get_data(G_OBJECT(view), "zz-label"));
    if (event == WEBKIT_LOAD_STARTED) driver->loaded_[label] = false;
    if (event != WEBKIT_LOAD_FINISHED) return;
    driver->loaded_[label] = true;
    auto waiting = std::move(driver->waiting_[label]);
    driver->waiting_.erase(label);
    for (auto& task : waiting) task.run();
  }

  // Runs `task` once the window's page has loaded.
  void when_loaded(const std::string& label, Pending task) {
    if (loaded_[label]) task.run();
    else waiting_[label].push_back(std::move(task));
  }

  static gboolean on_input(GIOChannel* channel, GIOCondition, gpointer self) {
    auto* driver = static_cast<Driver*>(self);
    char buf[65536];
    ssize_t n = ::read(g_io_channel_unix_get_fd(channel), buf, sizeof buf);
    if (n <= 0) {
      for (auto* window : driver->shell_.windows()) window->close();
      return G_SOURCE_REMOVE;
    }
    driver->input_.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = driver->input_.find('\n')) != std::string::npos) {
      std::string line = driver->input_.substr(0, nl);
      driver->input_.erase(0, nl + 1);
      driver->handle_line(line);
    }
    return G_SOURCE_CONTINUE;
  }

  void handle_line(const std::string& line) {
    auto request = core::parse(line);
    if (!request || !request->is_object()) return answer_err(nullptr, "bad line");
    Json id = request->value("id", Json(nullptr));
    std::string cmd = request->value("cmd", std::string());
    Json args = request->value("args", Json::object());
    std::string label = args.value("window", std::string("main"));
    if (cmd == "open_window") {
      shell::WindowConfig config;
      config.label = args.value("label", std::string("second"));
      config.title = "second window";
      config.width = 800;
      config.height = 600;
      config.page = "index.html";
      auto& window = shell_.open_window(config, args.value("url", std::string()));
      watch(window);
      when_loaded(config.label, {id, [id] { answer_ok(id, true); }});
      return;
    }
    shell::Window* window = shell_.window(label);
    if (!window) return answer_err(id, "no window " + label);
    if (!watching(*window)) watch(*window);  // one the program opened itself (the sign-in window)
    if (cmd == "eval") {
      std::string script = args.value("script", std::string());
      when_loaded(label, {id, [this, id, label, script] { eval(id, label, script); }});
    } else if (cmd == "window_xid") {
      GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window->gtk_window()));
      answer_ok(id, gdk ? Json(static_cast<std::uint64_t>(gdk_x11_window_get_xid(gdk))) : Json(nullptr));
    } else if (cmd == "answer_file_dialog" || cmd == "answer_message_dialog") {
      answer_dialog(id, cmd == "answer_file_dialog", args, 200);
    } else if (cmd == "drag_source") {
      answer_ok(id, drag_source(args.value("paths", Json::array())));
    } else if (cmd == "pid") {
      answer_ok(id, static_cast<long>(getpid()));
    } else {
      answer_err(id, "unknown driver command " + cmd);
    }
  }

  // A small window from which the given files can be dragged like from a file manager.
  static std::uint64_t drag_source(const Json& paths) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
    auto* uris = new std::vector<std::string>;
    for (const auto& p : paths) {
      gchar* uri = g_filename_to_uri(p.get<std::string>().c_str(), nullptr, nullptr);
      uris->push_back(uri);
      g_free(uri);
    }
    g_signal_connect(box, "drag-data-get",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer u) {
                       auto* list = static_cast<std::vector<std::string>*>(u);
                       std::vector<gchar*> raw;
                       for (auto& s : *list) raw.push_back(s.data());
                       raw.push_back(nullptr);
                       gtk_selection_data_set_uris(data, raw.data());
                     }),
                     uris);
    gtk_widget_show_all(window);
    return gdk_x11_window_get_xid(gtk_widget_get_window(window));
  }

  // Runs `again` on the main loop after 50 ms.
  static void later(std::function<void()> again) {
    g_timeout_add(50, [](gpointer data) -> gboolean {
      std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(data));
      (*call)();
      return G_SOURCE_REMOVE;
    }, new std::function<void()>(std::move(again)));
  }

  // Finds the dialog among the toplevels, waiting for it to appear (`tries` times 50 ms).
  static GtkWidget* find_dialog(bool file) {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* t = toplevels; t; t = t->next) {
      auto* w = GTK_WIDGET(t->data);
      if (!gtk_widget_get_visible(w)) continue;
      if (file ? GTK_IS_FILE_CHOOSER_DIALOG(w) : GTK_IS_MESSAGE_DIALOG(w)) found = w;
    }
    g_list_free(toplevels);
    return found;
  }

  void answer_dialog(const Json& id, bool file, const Json& args, int tries) {
    GtkWidget* dialog = find_dialog(file);
    if (!dialog) {
      if (tries == 0) return answer_err(id, "no dialog is open");
      later([this, id, file, args, tries] { answer_dialog(id, file, args, tries - 1); });
      return;
    }
    if (!file) {
      Json title = gtk_window_get_title(GTK_WINDOW(dialog)) ? Json(gtk_window_get_title(GTK_WINDOW(dialog))) : Json(nullptr);
      gtk_dialog_response(GTK_DIALOG(dialog), args.value("ok", true) ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
      return answer_ok(id, title);
    }
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    std::string path = args.value("path", std::string());
    std::string folder = std::filesystem::path(path).parent_path().string();
    std::string name = std::filesystem::path(path).filename().string();
    switch (gtk_file_chooser_get_action(chooser)) {
      case GTK_FILE_CHOOSER_ACTION_SAVE:
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        gtk_file_chooser_set_current_name(chooser, name.c_str());
        break;
      case GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER:
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
        break;
      default:
        gtk_file_chooser_set_filename(chooser, path.c_str());
    }
    Json title = Json(gtk_window_get_title(GTK_WINDOW(dialog)));
    // The chooser loads its folder asynchronously and reports nothing until it has; a slow
    // machine can take well over a fixed delay, so accept only once it shows the pick.
    accept_when_chosen(dialog, gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE ? folder : path, 100);
    answer_ok(id, title);
  }

  // Accepts the file dialog once it reports `expected` (`tries` times 50 ms, then regardless).
  static void accept_when_chosen(GtkWidget* dialog, const std::string& expected, int tries) {
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    bool saving = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE;
    gchar* shown = saving ? gtk_file_chooser_get_current_folder(chooser) : gtk_file_chooser_get_filename(chooser);
    bool ready = shown && expected == shown;
    g_free(shown);
    if (ready || tries == 0) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
      return;
    }
    g_object_ref(dialog);
    later([dialog, expected, tries] {
      accept_when_chosen(dialog, expected, tries - 1);
      g_object_unref(dialog);
    });
  }

  void eval(const Json& id, const std::string& label, const std::string& script) {
    shell::Window* window = shell_.window(label);
    if (!window) return answer_err(id, "no window " + label);
    auto* boxed = new Json(id);
    webkit_web_view_call_async_javascript_function(
        window->view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Json> id(static_cast<Json*>(data));
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (!value) {
            answer_err(*id, error ? error->message : "script failed");
            if (error) g_error_free(error);
            return;
          }
          char* json = jsc_value_to_json(value, 0);
          auto parsed = json ? core::parse(json) : std::optional<Json>(Json(nullptr));
          answer_ok(*id, parsed ? *parsed : Json(nullptr));
          g_free(json);
          g_object_unref(value);
        },
        boxed);
  }

  shell::Shell& shell_;
  std::string input_;
  std::map<std::string, bool> loaded_;
  std::map<std::string, WebKitWebView*> watched_;
  std::map<std::string, std::deque<Pending>> waiting_;
};

}  // namespace

int main() {
  shell::RunOptions options;
  const char* version = std::getenv("ZZ_TEST_HOST_VERSION");
  const char* endpoint = std::getenv("ZZ_TEST_HOST_UPDATE_ENDPOINT");
  const char* pubkey = std::getenv("ZZ_TEST_HOST_UPDATE_PUBKEY");
  if (version || endpoint || pubkey) {
    options.build_context = [version, endpoint, pubkey] {
      auto context = shell::build_app_context();
      if (!context) return context;
      if (version) context->version = version;
      if (endpoint) context->updater.endpoints = {endpoint};
      if (pubkey) context->updater.pubkey = pubkey;
      return context;
    };
  }
  if (std::getenv("ZZ_TEST_HOST_BROKEN_CONTEXT")) {
    options.build_context = [] {
      auto context = shell::build_app_context();
      if (!context) return context;
      context->version = "1.14";
      if (auto problem = shell::validate(*context)) return std::expected<shell::AppContext, std::string>(std::unexpected(*problem));
      return context;
    };
  }
  const app::Program program = app::shipped_program();
  auto routed = shell::program_command_handler(program);
  options.command_handler = [routed](shell::Shell& shell, app::Invocation invocation) {
    if (test_command(shell, invocation)) return true;
    return routed(shell, std::move(invocation));
  };
  options.on_ready = [](shell::Shell& shell) { new Driver(shell); };
  return shell::run(program, options);
}
