// The shipped binary, alone in a folder: one window with the configured title and size that
// the window manager cannot shrink below the minimum, showing the embedded page.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>

#include "window/window_host.hpp"

namespace fs = std::filesystem;
using window_test::run;
using window_test::wait_until;
using window_test::geometry;
using window_test::windows_of;

namespace {

TEST(ProductWindow, OneWindowAsConfiguredFromAFolderWithOnlyTheBinary) {
  window_test::require_window_manager();
  window_test::TempDir bare;
  const fs::path exe = bare.path() / "zizivido-browser";
  fs::copy_file(ZZ_BROWSER_PATH, exe);
  window_test::TempDir user_dirs;
  window_test::WindowHost program(
      {.user_dirs = user_dirs.path(), .working_dir = bare.path().string(), .executable = exe.string()});

  std::vector<std::string> found;
  wait_until([&] { return !(found = windows_of(program.process().pid())).empty(); }, std::chrono::seconds(60));
  ASSERT_EQ(found.size(), 1u) << program.process().all_stderr();
  const std::string window = found.front();
  EXPECT_EQ(run("xprop -id " + window + " _NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Zizivido Browser\"\n");

  window_test::Geometry opened = geometry(window);
  EXPECT_EQ(opened.width, 1400);
  EXPECT_EQ(opened.height, 900);
  std::string hints = run("xprop -id " + window + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 1024 by 768"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("location"), std::string::npos) << hints;  // placed by the window manager

  // The page draws: wait for it, then the window shows more than one colour.
  std::string colours;
  EXPECT_TRUE(wait_until([&] {
    colours = run("import -window " + window + " -format %k info:");
    return std::stoi(colours) > 8;
  }, std::chrono::seconds(60))) << "the window shows no page: " << colours << " colours";

  // Asked for less than the minimum, the window manager stops at the minimum once it has
  // handled the request.
  run("xdotool windowsize " + window + " 600 400");
  window_test::Geometry shrunk = geometry(window);
  wait_until([&] {
    shrunk = geometry(window);
    return shrunk.width < 1400;
  });
  EXPECT_EQ(shrunk.width, 1024);
  EXPECT_EQ(shrunk.height, 768);

  EXPECT_TRUE(fs::is_directory(user_dirs.path() / "data" / "com.orvelund.zizivido-browser"));
  EXPECT_EQ(std::distance(fs::directory_iterator(bare.path()), fs::directory_iterator()), 1);
  kill(program.process().pid(), SIGTERM);
}

}  // namespace
