/*
 * Hooks the page's theme channel to GTK's dark-variant setting: each theme name the page posts is
 * turned into on or off by prefers_dark_theme and written to the default settings.
 */
#include "shell/theme_relay.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "shell/page_channel.hpp"
#include "shell/theme_choice.hpp"
#include "shell/theme_relay_script_source.hpp"

namespace shell {
namespace {

constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

void on_page_theme(Window&, const std::string& theme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  // The desktop's own preference, read before the first change made here.
  static std::optional<bool> desktop_prefers_dark;
  // Read once per process, before the first write here, so a later "system" restores the desktop's
  // value rather than one this code set.
  if (!desktop_prefers_dark) {
    gboolean dark = FALSE;
    g_object_get(settings, kPreferDark, &dark, nullptr);
    desktop_prefers_dark = dark != FALSE;
  }
  g_object_set(settings, kPreferDark, prefers_dark_theme(theme, *desktop_prefers_dark) ? TRUE : FALSE, nullptr);
}

}  // namespace

void follow_page_theme(Window& window) {
  listen_to_page_channel(window, "zizivido_theme", kThemeRelayScriptSource, on_page_theme);
}

}  // namespace shell
