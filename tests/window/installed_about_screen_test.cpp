// The program installed from the Debian package, itself (no test host): started from /usr/bin
// in the throw-away root of the package test, against the local services and a local update
// feed that offers a newer version, it signs in, follows the update banner to Settings' About
// and offers there the Debian path ("DEB installations", "Download .deb"), not the
// self-update. The program takes no test commands, so the test reads its window by optical
// character recognition and presses what it reads with the pointer. Needs root (dpkg, mount
// namespaces). Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>

#include "window/package_root.hpp"
#include "window/program_with_services.hpp"
#include "window/screen_text.hpp"
#include "window/update_feed.hpp"

namespace {

namespace fs = std::filesystem;
using window_test::wait_until;

class InstalledAbout : public window_test::ProgramWithServices {};

TEST_F(InstalledAbout, TheInstalledProgramOffersTheDebianPathInAbout) {
  ASSERT_TRUE(fs::is_regular_file(ZZ_DEB_PATH)) << "cmake --build build --target package";
  window_test::InstalledPackage package;
  window_test::Feed feed;
  feed.publish("1.15.0", "c2ln");
  window_test::TempDir user_dirs, launch;
  const fs::path caught = window_test::register_url_catcher(user_dirs.path());

  window_test::HostOptions options;
  options.executable = window_test::namespace_launcher(launch.path(), {package.root()}, "/usr/bin/zizivido-browser").string();
  options.user_dirs = user_dirs.path();
  options.env = databases.harness_options().env;
  options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
  options.env.push_back({"UPDATE_FEED_URL", feed.endpoint()});
  options.env.push_back({"APPIMAGE", std::nullopt});
  host = std::make_unique<window_test::WindowHost>(options);
  const pid_t pid = host->process().pid();

  std::string xid;
  ASSERT_TRUE(wait_until([&] {
    auto windows = window_test::windows_of(pid, "^Zizivido Browser$");
    if (!windows.empty()) xid = windows.front();
    return !xid.empty();
  })) << host->process().all_stderr();
  EXPECT_EQ(window_test::read_file("/proc/" + std::to_string(pid) + "/cmdline").substr(0, 26),
            std::string("/usr/bin/zizivido-browser\0", 26));

  const fs::path shots = screenshot_folder();
  const fs::path picture = shots / "installed-about.png";
  auto shows = [&](const std::string& phrase) {
    return wait_until([&] { return window_test::ScreenText(xid, picture).find(phrase).has_value(); });
  };

  queue_jane();
  ASSERT_TRUE(window_test::press_text(xid, picture, "Sign in")) << window_test::ScreenText(xid, picture).all();
  // The background check finds 1.15.0 three seconds after the frame shows.
  ASSERT_TRUE(window_test::press_text(xid, picture, "Update Now")) << window_test::ScreenText(xid, picture).all();
  ASSERT_TRUE(window_test::press_text(xid, picture, "Check for Updates")) << window_test::ScreenText(xid, picture).all();
  ASSERT_TRUE(shows("Auto-update is not available for DEB installations")) << window_test::ScreenText(xid, picture).all();
  const window_test::ScreenText about(xid, picture);
  const std::string text = about.all();
  EXPECT_TRUE(about.find("Update Available: v1.15.0")) << text;
  EXPECT_TRUE(about.find("sudo dpkg -i <file>.deb")) << text;
  EXPECT_FALSE(about.find("Download & Install")) << text;
  const fs::path shown = shots / "installed-about-deb.png";
  fs::copy_file(picture, shown, fs::copy_options::overwrite_existing);
  std::cout << "[screenshot] " << shown.string() << std::endl;

  ASSERT_TRUE(window_test::press_text(xid, picture, "Download .deb")) << text;
  auto urls = window_test::wait_lines(caught, 1);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_TRUE(urls[0].ends_with("/releases/download/v1.15.0/Zizivido.Browser_1.15.0_amd64.deb")) << urls[0];
  kill(pid, SIGTERM);
}

}  // namespace
