// The idle warning over the signed-in frame, as the window draws it: the frame behind the
// dialog is darkened and blurred (a backdrop filter, which only a compositing web view
// draws), and "Stay Signed In" takes the warning away. The page's clock is moved on instead
// of waiting nine minutes. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that
// the test prints.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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
  const std::string file = (pictures.path() / "grab.png").string();
  const auto strip_detail = [&] {
    run("import -window " + main_window() + " " + file);
    return left_strip_detail(file);
  };
  screenshot("session-frame.png");
  // The sidebar does not move: its detail, once drawn, is the same in two grabs in a row.
  double before = 0.0;
  ASSERT_TRUE(wait_until([&] {
    const double now = strip_detail();
    return now > 0.0 && std::exchange(before, now) == now;
  })) << "the sidebar is not drawn (" << before << ")";

  // Nine minutes and a little later by the page's clock: the next idle check shows the warning.
  host->eval("const now = Date.now; Date.now = () => now() + 545000; return true;");
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return !!document.querySelector('[role=alertdialog]')?.textContent.includes('Session Expiring');") ==
           true;
  }));
  // Darkening alone keeps about half of the sidebar's edges; the blur smooths its text away
  // too. The dialog's countdown moves, the strip beside it does not, so the strip is watched
  // until the backdrop is drawn.
  double after = before;
  EXPECT_TRUE(wait_until([&] { return (after = strip_detail()) / before < 0.25; }))
      << "the frame behind the warning is not blurred (" << before << " -> " << after << ")";
  screenshot("session-warning.png");

  press_button("Stay Signed In");
  EXPECT_TRUE(wait_until([&] { return host->eval("return !document.querySelector('[role=alertdialog]');") == true; }));
}

}  // namespace
