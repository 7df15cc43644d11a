// The shipped binary, alone in a folder: one window with the configured title and size that
// the window manager cannot shrink below the minimum, showing the embedded page.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "window/window_host.hpp"

namespace fs = std::filesystem;
using window_test::run;

namespace {

struct Geometry {
  int width = 0, height = 0;
};

Geometry geometry(const std::string& window) {
  std::istringstream info(run("xwininfo -id " + window));
  Geometry g;
  for (std::string line; std::getline(info, line);) {
    if (auto at = line.find("Width: "); at != std::string::npos) g.width = std::stoi(line.substr(at + 7));
    if (auto at = line.find("Height: "); at != std::string::npos) g.height = std::stoi(line.substr(at + 8));
  }
  return g;
}

// The visible windows of one process.
std::vector<std::string> windows_of(pid_t pid) {
  std::string out;
  try {
    out = run("xdotool search --onlyvisible --pid " + std::to_string(pid));
  } catch (const std::exception&) {
    return {};  // xdotool fails when it finds none
  }
  std::vector<std::string> ids;
  std::istringstream lines(out);
  for (std::string id; lines >> id;) ids.push_back(id);
  return ids;
}

TEST(ProductWindow, OneWindowAsConfiguredFromAFolderWithOnlyTheBinary) {
  window_test::require_window_manager();
  window_test::TempDir bare;
  const fs::path exe = bare.path() / "zizivido-browser";
  fs::copy_file(ZZ_BROWSER_PATH, exe);
  window_test::TempDir user_dirs;
  window_test::WindowHost program(
      {.user_dirs = user_dirs.path(), .working_dir = bare.path().string(), .executable = exe.string()});

  std::vector<std::string> found;
  for (int i = 0; i < 300 && found.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    found = windows_of(program.process().pid());
  }
  ASSERT_EQ(found.size(), 1u) << program.process().all_stderr();
  const std::string window = found.front();
  EXPECT_EQ(run("xprop -id " + window + " _NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Zizivido Browser\"\n");

  Geometry opened = geometry(window);
  EXPECT_EQ(opened.width, 1400);
  EXPECT_EQ(opened.height, 900);
  std::string hints = run("xprop -id " + window + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 1024 by 768"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("location"), std::string::npos) << hints;  // placed by the window manager

  // The page draws: wait for it, then the window shows more than one colour.
  std::string colours;
  for (int i = 0; i < 100; ++i) {
    colours = run("import -window " + window + " -format %k info:");
    if (std::stoi(colours) > 8) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GT(std::stoi(colours), 8) << "the window shows no page";

  run("xdotool windowsize " + window + " 600 400");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Geometry shrunk = geometry(window);
  EXPECT_EQ(shrunk.width, 1024);
  EXPECT_EQ(shrunk.height, 768);

  EXPECT_TRUE(fs::is_directory(user_dirs.path() / "data" / "com.orvelund.zizivido-browser"));
  EXPECT_EQ(std::distance(fs::directory_iterator(bare.path()), fs::directory_iterator()), 1);
  kill(program.process().pid(), SIGTERM);
}

}  // namespace
