// Makes GTK draw its dark variant (gtk-application-prefer-dark-theme) while the window's local
// page is in the dark theme: WebKit draws select lists with the GTK theme, which the page's
// stylesheet cannot reach. Main thread only.
#pragma once

namespace shell {

class Window;

void follow_page_theme(Window& window);

}  // namespace shell
