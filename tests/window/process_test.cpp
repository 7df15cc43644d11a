// Process-level behaviour of the shell's start: the `.env` file, the exit status of a start
// that fails, and web-view storage that survives a restart.
#include <gtest/gtest.h>

#include <fstream>

#include "window/window_host.hpp"

using Json = window_test::PageJson;
namespace fs = std::filesystem;
using window_test::WindowHost;

namespace {

// Reads a variable of the program's environment through test_getenv. The name is embedded as a
// JSON string literal, so quotes in it cannot break the script. An unset variable comes back as
// null.
Json getenv_in_page(WindowHost& host, const std::string& name) {
  return host.eval("return await window.__ZIZIVIDO_IPC__.invoke('test_getenv', { name: " + Json(name).dump() + " });");
}

// The .env sits two folders above the working directory and is still applied. A variable already
// set keeps its value. Reading stops at the malformed line, so the line after it is never applied,
// and nothing about .env is written to stderr.
TEST(ShellProcess, DotEnvFillsOnlyUnsetVariablesAndStopsAtAMalformedLine) {
  window_test::TempDir tree;
  std::ofstream(tree.path() / ".env") << "ZZ_ENV_FILE_ONLY=from-file\n"
                                         "# a comment\n"
                                         "ZZ_ENV_BOTH=from-file\n"
                                         "this line is malformed\n"
                                         "ZZ_ENV_AFTER_MALFORMED=never\n";
  fs::create_directories(tree.path() / "nested" / "deeper");
  WindowHost host({.working_dir = (tree.path() / "nested" / "deeper").string(),
                   .env = {{"ZZ_ENV_BOTH", "from-environment"},
                           {"ZZ_ENV_FILE_ONLY", std::nullopt},
                           {"ZZ_ENV_AFTER_MALFORMED", std::nullopt}}});
  EXPECT_EQ(getenv_in_page(host, "ZZ_ENV_FILE_ONLY"), "from-file");
  EXPECT_EQ(getenv_in_page(host, "ZZ_ENV_BOTH"), "from-environment");
  EXPECT_EQ(getenv_in_page(host, "ZZ_ENV_AFTER_MALFORMED"), nullptr);
  EXPECT_EQ(host.finish(), 0);
  EXPECT_EQ(host.process().all_stderr().find(".env"), std::string::npos);
}

// A context that cannot be built and a missing display both end with status 101 and a message on
// stderr. For the broken context that message is all of stderr, and stdout stays empty.
TEST(ShellProcess, FailedStartsExitWithStatus101) {
  WindowHost broken({.env = {{"ZZ_TEST_HOST_BROKEN_CONTEXT", "1"}}});
  EXPECT_EQ(broken.finish(), 101);
  EXPECT_EQ(broken.process().all_stderr(),
            "error while building the application context: version \"1.14\" is not a semantic version\n");
  EXPECT_EQ(broken.process().all_stdout(), "");

  WindowHost no_display({.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}});
  EXPECT_EQ(no_display.finish(), 101);
  EXPECT_NE(no_display.process().all_stderr().find("error while running the application: cannot open the display"),
            std::string::npos)
      << no_display.process().all_stderr();
}

// The first host is destroyed before the second starts on the same user_dirs, so the item must be
// read back from disk.
TEST(ShellProcess, LocalStorageSurvivesARestart) {
  window_test::TempDir user_dirs;
  {
    WindowHost first({.user_dirs = user_dirs.path()});
    EXPECT_EQ(first.eval("localStorage.setItem('zizivido-kept', 'across restarts'); return localStorage.length;"), 1);
    EXPECT_EQ(first.finish(), 0);
  }
  EXPECT_TRUE(fs::is_directory(user_dirs.path() / "data" / "com.orvelund.zizivido-browser"));
  WindowHost second({.user_dirs = user_dirs.path()});
  EXPECT_EQ(second.eval("return localStorage.getItem('zizivido-kept');"), "across restarts");
}

}  // namespace
