// Files and folders dropped on a window from another program: their absolute paths join the
// file scope (folders with all they hold) and the window's page gets the drag events
// "zizivido://drag-enter" {paths, position}, "zizivido://drag-over" {position},
// "zizivido://drag-drop" {paths, position} and "zizivido://drag-leave" (null).
// Drags that start inside the page stay the web view's. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace shell {

class Window;

void watch_file_drops(Window& window);

// What a drop does once its paths are known; also the entry point for a drop of `paths`.
void files_dropped(Window& window, const std::vector<std::string>& paths, int x, int y);

}  // namespace shell
