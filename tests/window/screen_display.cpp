// The screen tests run on a display of their own when scripts/test.sh gives them one
// (ZZ_SCREEN_DISPLAY): they look at the screen and move the pointer, and the window tests
// that run beside them open windows, which would take the focus or lie under the pointer.
// Set before any test starts, so every window and tool the tests start uses it.
#include <stdlib.h>

namespace {

const bool kOnScreenDisplay = [] {
  const char* display = getenv("ZZ_SCREEN_DISPLAY");
  if (display && *display) setenv("DISPLAY", display, 1);
  return true;
}();

}  // namespace
