// Whether GTK should draw its dark variant for the theme the page chose. "system" gives back
// the desktop's own preference: the page's "follow the system" reads the web view's colour
// scheme, which GTK's preference sets, so keeping a dark preference there would lock it dark.
// Any other value shows light, as in the page.
#pragma once

#include <string_view>

namespace shell {

inline bool prefers_dark_theme(std::string_view page_theme, bool desktop_prefers_dark) {
  if (page_theme == "system") return desktop_prefers_dark;
  return page_theme == "dark";
}

}  // namespace shell
