// The window's sizes fitted to the screen's work area, so that a small screen (1024x768 with a
// panel) shows the whole window, title bar included. Pure function.
#pragma once

namespace shell {

struct WindowSizes {
  int width = 0, height = 0;          // the size the window opens with
  int min_width = 0, min_height = 0;  // the size it cannot be made smaller than
};

// Room the window manager's frame takes around the content: the title bar and the borders.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 48;

// Every size at most the work area less the frame; a work area not known (0) changes nothing.
WindowSizes fit_to_work_area(WindowSizes sizes, int area_width, int area_height);

}  // namespace shell
