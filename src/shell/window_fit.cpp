/*
 * Caps each size at the work area less the frame, axis by axis; an axis whose area is unknown or
 * no larger than the frame stays unchanged.
 */
#include "shell/window_fit.hpp"

#include <algorithm>

namespace shell {

WindowSizes fit_to_work_area(WindowSizes sizes, int area_width, int area_height) {
  if (area_width > kFrameWidth) {
    // An area 1024 wide leaves room 1016.
    const int room = area_width - kFrameWidth;
    sizes.width = std::min(sizes.width, room);
    sizes.min_width = std::min(sizes.min_width, room);
  }
  if (area_height > kFrameHeight) {
    const int room = area_height - kFrameHeight;
    sizes.height = std::min(sizes.height, room);
    sizes.min_height = std::min(sizes.min_height, room);
  }
  return sizes;
}

}  // namespace shell
