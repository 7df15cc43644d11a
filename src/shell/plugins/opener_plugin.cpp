// plugin:opener — URLs of the opener's scope and folders go to the desktop's handlers. It
// also puts the link-click handler into every local page and keeps windows that were opened
// on a local page on local pages: an external address opens outside instead.
#include <gio/gio.h>

#include <filesystem>

#include "shell/capability.hpp"
#include "shell/file_scope.hpp"
#include "shell/link_click_script_source.hpp"
#include "shell/plugins/command_specs.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Opens `uri` with the desktop's default handler; answers null or the failure text.
void launch(const std::string& uri, std::shared_ptr<app::Responder> responder) {
  auto* held = new std::shared_ptr<app::Responder>(std::move(responder));
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<app::Responder>> responder(static_cast<std::shared_ptr<app::Responder>*>(data));
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) {
          if (*responder) (*responder)->resolve(nullptr);
        } else {
          if (*responder) (*responder)->reject(std::string("Failed to open: ") + (error ? error->message : "unknown error"));
          if (error) g_error_free(error);
        }
      },
      held);
}

// The file manager shows the items selected when it offers that; else their folder opens.
void reveal(const std::vector<std::string>& paths, std::shared_ptr<app::Responder> responder) {
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& p : paths) {
    gchar* uri = g_filename_to_uri(p.c_str(), nullptr, nullptr);
    if (uri) g_variant_builder_add(&uris, "s", uri);
    g_free(uri);
  }
  struct Pending {
    std::shared_ptr<app::Responder> responder;
    std::string folder;
  };
  const std::string folder = fs::path(paths.front()).parent_path().string();
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    // No session bus, so no file manager to ask: the folder opens with its handler.
    g_variant_builder_clear(&uris);
    gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
    launch(uri ? uri : "", std::move(responder));
    g_free(uri);
    return;
  }
  auto* pending = new Pending{std::move(responder), folder};
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1",
      "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* bus, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        if (reply) {
          g_variant_unref(reply);
          pending->responder->resolve(nullptr);
        } else {
          gchar* uri = g_filename_to_uri(pending->folder.c_str(), nullptr, nullptr);
          launch(uri ? uri : "", pending->responder);
          g_free(uri);
        }
        g_object_unref(bus);
      },
      pending);
}

// Keeps a window that stays local on local pages: link clicks and form submissions to other
// addresses, and addresses the web view cannot load (mailto:, tel:, file:, ...), are stopped
// as navigations; any other remote document is stopped when it arrives for the main frame
// (only then is the frame known), and a failed remote load leaves the page as it was. New
// windows are never opened. What is stopped opens outside when the opener's scope has it.
bool web_scheme(const std::string& uri) {
  for (std::string_view prefix : {"http:", "https:", "about:", "data:", "blob:"})
    if (uri.starts_with(prefix)) return true;
  return Shell::is_local_uri(uri);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* window = static_cast<Window*>(data);
  std::string uri;
  bool stop = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    stop = window->stays_local() && webkit_response_policy_decision_is_main_frame_main_resource(response) &&
           !Shell::is_local_uri(uri);
  } else {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto kind = webkit_navigation_action_get_navigation_type(action);
    bool followed = kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                    kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
    stop = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
           (window->stays_local() && !Shell::is_local_uri(uri) && (followed || !web_scheme(uri)));
  }
  if (!stop) return FALSE;
  webkit_policy_decision_ignore(decision);
  if (opener_allows(uri)) launch(uri, nullptr);
  return TRUE;
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer data) {
  // No error page replaces the local page.
  return static_cast<Window*>(data)->stays_local() && uri && !Shell::is_local_uri(uri);
}

class OpenerPlugin : public Plugin {
 public:
  std::string_view family() const override { return "opener"; }
  void attach(Shell& shell) override { shell_ = &shell; }

  void on_window(Window& window) override {
    window.add_local_page_script(std::string(kLinkClickScriptSource));
    g_signal_connect(window.view(), "decide-policy", G_CALLBACK(on_decide_policy), &window);
    g_signal_connect(window.view(), "load-failed", G_CALLBACK(on_load_failed), &window);
  }

  bool handle(const ShellCall& call) override {
    namespace arg = app::arg;
    if (call.command == "open_url") {
      if (auto rejection = check_shell_args(call.command, {arg::text("url"), arg::opt_text("with")}, call.args)) {
        call.responder->reject(*rejection);
        return true;
      }
      std::string url = call.args.at("url").get<std::string>();
      if (!opener_allows(url)) call.responder->reject(url_refusal(url));
      else launch(url, call.responder);
      return true;
    }
    if (call.command == "reveal_item_in_dir") {
      std::vector<std::string> paths;
      if (call.args.contains("paths") && call.args["paths"].is_array()) {
        for (const auto& p : call.args["paths"])
          if (p.is_string()) paths.push_back(p.get<std::string>());
      } else if (auto rejection = check_shell_args(call.command, {arg::text("path")}, call.args)) {
        call.responder->reject(*rejection);
        return true;
      } else {
        paths.push_back(call.args["path"].get<std::string>());
      }
      for (const auto& p : paths) {
        if (!shell_->file_scope().allows(p)) {
          call.responder->reject(forbidden_path(p));
          return true;
        }
        std::error_code ec;
        if (!fs::path(p).is_absolute() || !fs::exists(p, ec)) {
          call.responder->reject("path does not exist: " + p);
          return true;
        }
      }
      if (paths.empty()) call.responder->reject("no path to reveal");
      else reveal(paths, call.responder);
      return true;
    }
    return false;
  }

 private:
  Shell* shell_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace shell
