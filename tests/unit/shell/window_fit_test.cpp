// The window's sizes against the screen's work area.
#include "shell/window_fit.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

// With the configured 1400x900, a 1024x768 work area yields 1016x720, so the fit leaves 8 pixels
// of width and 48 of height. The minimum sizes drop to the same values because they no longer fit,
// and a 741-high area yields 693 the same way.
TEST(WindowFit, SizesShrinkToTheWorkAreaLessTheFrame) {
  const WindowSizes configured{.width = 1400, .height = 900, .min_width = 1024, .min_height = 768};
  struct Case {
    int area_width, area_height;
    WindowSizes expected;
  };
  const Case cases[] = {
      {1920, 1080, configured},                                                          // room enough
      {1024, 768, {.width = 1016, .height = 720, .min_width = 1016, .min_height = 720}},  // a small screen
      {1024, 741, {.width = 1016, .height = 693, .min_width = 1016, .min_height = 693}},  // with a panel
      {0, 0, configured},                                                                 // area not known
  };
  // A 0x0 area keeps the configured sizes, since nothing is known to fit.
  for (const auto& c : cases) {
    const WindowSizes fitted = fit_to_work_area(configured, c.area_width, c.area_height);
    EXPECT_EQ(fitted.width, c.expected.width) << c.area_width << "x" << c.area_height;
    EXPECT_EQ(fitted.height, c.expected.height) << c.area_width << "x" << c.area_height;
    EXPECT_EQ(fitted.min_width, c.expected.min_width) << c.area_width << "x" << c.area_height;
    EXPECT_EQ(fitted.min_height, c.expected.min_height) << c.area_width << "x" << c.area_height;
  }
}

}  // namespace
}  // namespace shell
