/*
 * Turns GTK drag-and-drop of files from other programs into page events on the window. Handlers
 * share one DropState attached to the view: the first motion asks for the dropped URIs marked as a
 * peek, so on_data sends drag-enter with the paths; later motions send drag-over. A drop clears
 * the mark, so the same data handler then grants the paths and sends drag-drop. A leave is
 * deferred to an idle callback so it can be dropped when a drop follows it.
 */
#include "shell/file_drop.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "shell/event_hub.hpp"
#include "shell/file_scope.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

using core::Json;

// Per-view drag state: `hovering` is true from the first outside motion until leave or drop,
// `dropping` from drop until the data arrives, and `leave_source` is the pending idle leave (0 if
// none).
struct DropState {
  Window* window;
  bool hovering = false;
  bool dropping = false;
  guint leave_source = 0;
};

Json position(int x, int y) { return Json{{"x", x}, {"y", y}}; }

void send(Window& window, const char* event, const Json& payload) {
  window.shell().events().deliver(event, payload, window.label());
}

// Drags started inside the view itself, or offering no URI list, return false so the web view
// handles them as usual.
bool from_outside(GtkWidget* view, GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) == view) return false;
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) return true;
  return false;
}

// URIs that do not name a local file are skipped, so the list may be shorter than the drop or
// empty.
std::vector<std::string> dropped_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** u = uris; u && *u; ++u) {
    gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    if (path) paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  return paths;
}

gboolean on_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!from_outside(view, context)) return FALSE;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  // Motion after a pending leave means the pointer came back, so the queued leave is cancelled.
  if (state->leave_source) {
    g_source_remove(state->leave_source);
    state->leave_source = 0;
  }
  if (!state->hovering) {
    state->hovering = true;
    // The mark on the drag context tells on_data this data request is only a peek for drag-enter.
    g_object_set_data(G_OBJECT(context), "zz-peek", GINT_TO_POINTER(1));
    gtk_drag_get_data(view, context, gdk_atom_intern_static_string("text/uri-list"), time);
  } else {
    send(*state->window, "zizivido://drag-over", Json{{"position", position(x, y)}});
  }
  return TRUE;
}

void on_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!state->hovering || !from_outside(view, context)) return;
  // A drop also begins with a leave; only a leave that no drop follows is sent.
  state->leave_source = g_idle_add(
      [](gpointer d) -> gboolean {
        auto* s = static_cast<DropState*>(d);
        s->leave_source = 0;
        if (!s->dropping) {
          s->hovering = false;
          send(*s->window, "zizivido://drag-leave", nullptr);
        }
        return G_SOURCE_REMOVE;
      },
      state);
}

gboolean on_drop(GtkWidget* view, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!from_outside(view, context)) return FALSE;
  state->dropping = true;
  // Clears the peek mark so the requested data is treated as the drop.
  g_object_set_data(G_OBJECT(context), "zz-peek", nullptr);
  gtk_drag_get_data(view, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void on_data(GtkWidget* view, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
             guint time, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!from_outside(view, context)) return;
  // Stopped so the web view's own drop handling does not also receive the files.
  g_signal_stop_emission_by_name(view, "drag-data-received");
  auto paths = dropped_paths(selection);
  if (g_object_get_data(G_OBJECT(context), "zz-peek")) {
    g_object_set_data(G_OBJECT(context), "zz-peek", nullptr);
    send(*state->window, "zizivido://drag-enter", Json{{"paths", paths}, {"position", position(x, y)}});
    return;
  }
  state->dropping = false;
  state->hovering = false;
  files_dropped(*state->window, paths, x, y);
  // Reports success without asking the source to delete its files.
  gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace

// The paths are added to the window's file scope before the page hears of them, so a handler
// reacting to drag-drop can already reach them.
void files_dropped(Window& window, const std::vector<std::string>& paths, int x, int y) {
  add_dropped_paths(window.shell().file_scope(), window.label(), paths);
  send(window, "zizivido://drag-drop", Json{{"paths", paths}, {"position", position(x, y)}});
}

void watch_file_drops(Window& window) {
  // Owned by the view's object data; the destroy function removes any pending idle leave so it
  // never runs on freed state.
  auto* state = new DropState{&window};
  GObject* view = G_OBJECT(window.view());
  g_object_set_data_full(view, "zz-drop-state", state, [](gpointer p) {
    auto* s = static_cast<DropState*>(p);
    if (s->leave_source) g_source_remove(s->leave_source);
    delete s;
  });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
}

}  // namespace shell
