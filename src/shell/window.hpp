// One shell window: a GTK window configured from a WindowConfig, holding one web view
// whose local pages get the command bridge. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "shell/app_context.hpp"

namespace shell {

class Shell;

class Window {
 public:
  // `web_context`: the shell's own when null.
  Window(Shell& shell, const WindowConfig& config, WebKitWebContext* web_context = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  WebKitUserContentManager* content() const { return content_; }
  Shell& shell() const { return shell_; }

  // The page's current address, and whether it is one of the program's own pages.
  std::string uri() const;
  bool showing_local_page() const;

  void load(const std::string& uri);
  // Whether the window only ever shows local pages (set before its first load).
  bool stays_local() const { return stays_local_; }
  void keep_local(bool local) { stays_local_ = local; }
  // Adds a script that runs at document start in the top frame of local pages only.
  void add_local_page_script(const std::string& source);
  void close();

 private:
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  Shell& shell_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  bool destroyed_ = false;
  bool stays_local_ = false;
};

}  // namespace shell
