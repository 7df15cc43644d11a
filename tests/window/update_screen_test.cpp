// The self-update as a user meets it, against the local update feed: an AppImage-style
// installation (APPIMAGE names a copy of the program) signs in, the background check finds a
// newer signed version and shows the banner, "Update Now" opens About, where the download
// shows its progress half-way (the feed holds the rest back until the test lets it go), the
// restart runs the new version and About says so. Screenshots go to $ZZ_SCREENSHOT_DIR, else
// to a kept folder that the test prints.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "window/program_with_services.hpp"
#include "window/update_feed.hpp"

namespace {

using window_test::quoted;
using window_test::wait_until;
namespace fs = std::filesystem;

// About's text, or "" while the tab is not shown.
const std::string kAboutText = R"(
const card = document.querySelector("section[aria-label='Zizivido Browser']");
return card ? card.innerText : "";)";

class UpdateScreen : public window_test::ProgramWithServices {
 protected:
  std::string about_text() { return host->eval(kAboutText).get<std::string>(); }
  bool shows_version(const std::string& version) {
    return wait_until([&] {
      return host->eval("return document.querySelector('[data-testid=app-version]')?.textContent ?? '';") == version;
    });
  }

  // Waits until About's card holds `text`; false after 30 s.
  bool about_shows(const std::string& text) {
    return wait_until([&] { return about_text().find(text) != std::string::npos; });
  }

  void open_about() {
    open_from_sidebar("Settings");
    ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector('nav[aria-label=\"Settings tabs\"]');") == true; }));
    press("[...document.querySelectorAll('nav[aria-label=\"Settings tabs\"] button')].find((b) => b.textContent.trim().startsWith('About'))");
  }
};

TEST_F(UpdateScreen, AnAppImageFindsDownloadsAndRestartsIntoTheNewVersion) {
  window_test::Feed feed;
  window_test::SigningKey key;
  window_test::TempDir install;
  const fs::path appimage = install.path() / "Zizivido.Browser.AppImage";
  fs::copy_file(ZZ_TEST_HOST_PATH, appimage);

  // Three megabytes, held back after the first half.
  const std::size_t size = 3 * 1048576;
  std::string bundle = window_test::app_image("1.15.0");
  bundle.resize(size - 1, '#');
  bundle += "\n";
  window_test::write_executable(feed.bundle_path(), bundle);
  feed.publish("1.15.0", key.sign(feed.bundle_path(), "1.15.0"), feed.bundle_url("?pause=" + std::to_string(size / 2)));

  window_test::HostOptions options;
  options.executable = appimage.string();
  options.env = {{"APPIMAGE", appimage.string()},
                 {"ZZ_TEST_HOST_UPDATE_ENDPOINT", feed.endpoint()},
                 {"ZZ_TEST_HOST_UPDATE_PUBKEY", key.pubkey()}};
  start(0, options);
  sign_in_as_jane();

  // The background check runs 3 s after the frame shows.
  const std::string banner = "document.querySelector('[role=status][aria-label=\"Update available\"]')";
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return " + banner + "?.textContent ?? '';").get<std::string>().starts_with(
        "A new version is available: v1.15.0");
  })) << host->eval("return document.body.innerText;").dump();
  screenshot("update-1-banner.png");

  press_button("Update Now");
  ASSERT_TRUE(about_shows("Check for Updates"));
  EXPECT_TRUE(shows_version("1.14.1")) << about_text();
  press_button("Check for Updates");
  ASSERT_TRUE(about_shows("Update Available: v1.15.0")) << about_text();
  EXPECT_NE(about_text().find("Release 1.15.0"), std::string::npos) << about_text();
  EXPECT_EQ(about_text().find("Auto-update is not available"), std::string::npos) << about_text();
  screenshot("update-2-available.png");

  press_button("Download & Install");
  // Half-way: the feed holds the second half back.
  std::smatch progress;
  std::string text;
  ASSERT_TRUE(wait_until([&] {
    text = about_text();
    return std::regex_search(text, progress, std::regex(R"((\d+\.\d) MB / 3\.0 MB)")) && std::stod(progress[1]) >= 1.0;
  })) << text;
  EXPECT_LE(std::stod(progress[1]), 1.5) << text;
  EXPECT_NE(text.find("Downloading update..."), std::string::npos) << text;
  double filled = host->eval("return parseFloat(document.querySelector('[role=progressbar] > div').style.width);").get<double>();
  EXPECT_GT(filled, 30.0);
  EXPECT_LE(filled, 50.0);
  // The spinner turns for as long as the download lasts: the picture never settles.
  snapshot("update-3-downloading.png");

  std::ofstream(feed.bundle_path().string() + ".resume") << "go";
  ASSERT_TRUE(about_shows("Update ready to install")) << about_text();
  // The page says so once the download has finished; the file is replaced just after.
  EXPECT_TRUE(wait_until([&] { return window_test::read_file(appimage) == bundle; })) << "the AppImage was not replaced";
  screenshot("update-4-ready.png");

  const long first = host->call("pid")["ok"].get<long>();
  press_button("Restart Now");
  // The ending process stays a zombie of the test until it is reaped; asked before, it might
  // take the question with it.
  ASSERT_TRUE(wait_until([&] {
    std::string stat = window_test::read_file("/proc/" + std::to_string(first) + "/stat");
    auto paren = stat.rfind(')');
    return paren == std::string::npos || stat.compare(paren + 2, 1, "Z") == 0;
  })) << "the first process is still running";
  EXPECT_NE(host->call("pid")["ok"].get<long>(), first);
  refresh_main_window();
  sign_in_as_jane();
  open_about();
  ASSERT_TRUE(shows_version("1.15.0")) << about_text();
  press_button("Check for Updates");
  ASSERT_TRUE(about_shows("✓ You're running the latest version")) << about_text();
  screenshot("update-5-new-version.png");
}

}  // namespace
