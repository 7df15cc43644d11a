// The yardstick of the start-up benchmark: the least a WebKitGTK 4.1 window can do, a window
// of the program's size showing one static page like the sign-in screen.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char* kPage =
    "<!doctype html><html lang=en><head><meta charset=utf-8><title>bare</title><style>"
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#030712;color:#f3f4f6;font-family:sans-serif}"
    ".card{width:24rem;padding:2rem;border-radius:1rem;border:1px solid #1f2937;background:#111827;"
    "text-align:center}button{width:100%;margin-top:1.5rem;padding:.6rem;border:0;border-radius:.5rem;"
    "background:#2563eb;color:#fff;font-weight:600}</style></head><body><div class=card>"
    "<h1>Zizivido</h1><p>Court lead management system</p><button>Sign in</button>"
    "<p>By signing in, you agree to our Terms of Service and Privacy Policy</p></div></body></html>";

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare web view");
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
