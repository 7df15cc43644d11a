// The idle warning over the signed-in frame, as the window draws it: the frame behind the
// dialog is darkened and blurred (a backdrop filter, which only a compositing web view
// draws), and "Stay Signed In" takes the warning away. The page's clock is moved on instead
// of waiting nine minutes. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that
// the test prints.
#include <gtest/gtest.h>

#include <string>

#include "window/program_with_services.hpp"

namespace {

using window_test::run;
using window_test::wait_until;

// How much detail the picture shows in the strip at its left edge (the sidebar): the mean
// edge strength of its grey image.
double left_strip_detail(const std::string& file) {
  return std::stod(run("convert " + file + " -crop 220x600+0+80 +repage -colorspace Gray -edge 1 -format '%[fx:mean]' info:"));
}

class SessionWarningScreen : public window_test::ProgramWithServices {};

TEST_F(SessionWarningScreen, DarkensAndBlursTheFrameUntilTheUserStays) {
  start();
  sign_in_as_jane();
  window_test::TempDir pictures;
  const std::string frame_file = (pictures.path() / "frame.png").string();
  const std::string warning_file = (pictures.path() / "warning.png").string();
  screenshot("session-frame.png");
  run("import -window " + main_window() + " " + frame_file);

  // Nine minutes and a little later by the page's clock: the next idle check shows the warning.
  host->eval("const now = Date.now; Date.now = () => now() + 545000; return true;");
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return !!document.querySelector('[role=alertdialog]')?.textContent.includes('Session Expiring');") ==
           true;
  }));
  screenshot("session-warning.png");
  run("import -window " + main_window() + " " + warning_file);

  // Darkening alone keeps about half of the sidebar's edges; the blur smooths its text away too.
  const double before = left_strip_detail(frame_file), after = left_strip_detail(warning_file);
  ASSERT_GT(before, 0.0);
  EXPECT_LT(after / before, 0.25) << "the frame behind the warning is not blurred (" << before << " -> " << after << ")";

  press_button("Stay Signed In");
  EXPECT_TRUE(wait_until([&] { return host->eval("return !document.querySelector('[role=alertdialog]');") == true; }));
}

}  // namespace
