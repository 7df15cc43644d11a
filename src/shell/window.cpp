/*
 * Builds and tears down one shell window. The constructor creates the GTK window and applies the
 * config's sizes and flags. It then prepares a user content manager with the bridge channel and
 * the local-page scripts, and only then creates the web view that uses it, before plugins see the
 * window and it is shown. Page messages on the channel reach Shell::invoke with a responder for
 * the reply, and a committed load makes the event hub forget the window. The GTK destroy signal
 * tells the shell, and destroyed_ records that the widget is already gone so it is not destroyed
 * twice.
 */
#include "shell/window.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <utility>

#include "shell/bridge_message.hpp"
#include "shell/bridge_responder.hpp"
#include "shell/console_relay.hpp"
#include "shell/event_hub.hpp"
#include "shell/file_drop.hpp"
#include "shell/shell.hpp"
#include "shell/theme_relay.hpp"
#include "shell/window_fit.hpp"

namespace shell {
namespace {

// Name of the script message handler registered on the content manager; messages posted under
// another name do not reach on_message.
constexpr const char* kChannel = "zizivido";

// Decodes only the first configured icon file as PNG. Returns a new reference the caller must
// unref, or null when there is no icon, the file cannot be read or it does not decode.
GdkPixbuf* window_icon(const AppContext& context) {
  if (context.window_icon.empty()) return nullptr;
  auto png = read_contents(context.window_icon.front());
  if (!png) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GdkPixbuf* icon = nullptr;
  if (loader && gdk_pixbuf_loader_write(loader, png->data(), png->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    icon = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf it returns; this extra reference keeps it alive after the loader
    // is released below.
    if (icon) g_object_ref(icon);
  }
  if (loader) g_object_unref(loader);
  return icon;
}

// The work area of the primary monitor (the screen less its panels), or 0 x 0 when unknown.
std::pair<int, int> work_area() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Without a primary monitor, the first monitor is used.
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {0, 0};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.width, area.height};
}

void apply_window_settings(GtkWindow* window, const WindowConfig& config, const AppContext& context) {
  gtk_window_set_title(window, config.title.c_str());
  // An unknown work area (0 x 0) leaves the configured sizes unchanged.
  const auto [area_width, area_height] = work_area();
  const WindowSizes sizes = fit_to_work_area(
      {.width = config.width, .height = config.height, .min_width = config.min_width, .min_height = config.min_height},
      area_width, area_height);
  gtk_window_set_default_size(window, sizes.width, sizes.height);
  // Minimum-size hints are set only when a minimum was configured; both at zero leaves GTK's own
  // minimum.
  if (sizes.min_width > 0 || sizes.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = sizes.min_width;
    hints.min_height = sizes.min_height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_position(window, config.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  if (config.all_workspaces) gtk_window_stick(window);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (GdkPixbuf* icon = window_icon(context)) {
    gtk_window_set_icon(window, icon);
    // gtk_window_set_icon takes its own reference, so the one from window_icon is dropped here.
    g_object_unref(icon);
  }
}

}  // namespace

Window::Window(Shell& shell, const WindowConfig& config, WebKitWebContext* web_context)
    : shell_(shell), label_(config.label) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // Sinking the floating reference makes this object an owner, so the GtkWindow stays valid after
  // its GTK destroy until the destructor's unref.
  g_object_ref_sink(window_);
  apply_window_settings(window_, config, shell.context());

  content_ = webkit_user_content_manager_new();
  // The content manager gets its handler and scripts before the web view is created with it below.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kChannel, nullptr);
  g_signal_connect(content_, "script-message-with-reply-received", G_CALLBACK(on_message), this);
  // The bridge script, built from the shell's page key, is injected into local pages only.
  add_local_page_script(bridge_script(shell.page_key()));
  relay_console_messages(*this);
  follow_page_theme(*this);

  // A window given its own web context uses it; otherwise it shares the shell's.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                       web_context ? web_context : shell.web_context(),
                                       "user-content-manager", content_, nullptr));
  g_object_ref_sink(view_);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  if (config.drag_drop) watch_file_drops(*this);
  // Plugins see the window before it is shown, with its view and content manager already in place.
  for (const auto& plugin : shell.plugins()) plugin->on_window(*this);

  if (config.visible) {
    gtk_widget_show_all(GTK_WIDGET(window_));
    if (config.focus) gtk_window_present(window_);
  }
}

Window::~Window() {
  // When GTK has not yet destroyed the window, the window's handlers are disconnected first, so
  // on_destroy cannot call back into a Window being deleted; then the widget is destroyed.
  if (!destroyed_) {
    destroyed_ = true;
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  // The view and content manager are still referenced here, so their handlers are removed before
  // the final unrefs; window_ is released last.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  g_object_unref(view_);
  g_object_unref(content_);
  g_object_unref(window_);
}

std::string Window::uri() const {
  const char* uri = webkit_web_view_get_uri(view_);
  // Empty when the view has no address yet.
  return uri ? uri : "";
}

bool Window::showing_local_page() const { return Shell::is_local_uri(uri()); }

void Window::load(const std::string& uri) { webkit_web_view_load_uri(view_, uri.c_str()); }

void Window::add_local_page_script(const std::string& source) {
  // The pattern covers every address under the local scheme, so the script never runs in pages
  // outside it.
  std::string pattern = shell_.local_uri("*");
  const char* allow[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  // The content manager keeps its own reference to the script, so this one is dropped.
  webkit_user_script_unref(script);
}

void Window::close() {
  // A second close is a no-op. Otherwise gtk_widget_destroy emits destroy at once, so on_destroy
  // has told the shell before close returns.
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
}

void Window::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<Window*>(self);
  // Set before the shell is told, so the destructor it leads to does not destroy the widget again.
  window->destroyed_ = true;
  window->shell_.window_closed(*window);  // deletes the window
}

gboolean Window::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  auto* window = static_cast<Window*>(self);
  // The responder is shared, so the shell's handling can hold the reply; returning TRUE tells
  // WebKit the reply will be given through it.
  auto responder = std::make_shared<BridgeResponder>(reply, jsc_value_get_context(value));
  std::string text;
  // A message that is not a string is passed on as empty text.
  if (jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    text = chars;
    g_free(chars);
  }
  window->shell_.invoke(*window, std::move(text), std::move(responder));
  return TRUE;
}

void Window::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new document has none of the old one's listeners.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Window*>(self)->shell_.events().forget(*static_cast<Window*>(self));
}

}  // namespace shell
