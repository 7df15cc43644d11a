// get_installation_type as the running program sees itself: a copy of the program (not a
// link) placed at each kind of path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/harness_process.hpp"

namespace fs = std::filesystem;
using core::Json;
using testing_support::HarnessOptions;
using testing_support::HarnessProcess;

namespace {

std::string type_seen_from(const fs::path& exe, std::optional<std::string> appimage) {
  HarnessOptions options;
  // Each run uses the copy at exe, with APPIMAGE set as given. The extra "ignored" argument must
  // not cause a rejection.
  options.executable = exe.string();
  options.env.emplace_back("APPIMAGE", appimage);
  HarnessProcess harness(options);
  Json answer = harness.call("get_installation_type", Json{{"ignored", 1}});
  // When there is no "ok" answer, the whole answer is returned as text, so a failed comparison
  // shows what came back.
  return answer.value("ok", "<rejected: " + core::to_text(answer) + ">");
}

TEST(InstallationType, AnswersFromTheExecutablesRealLocation) {
  // The process id keeps concurrent runs from placing copies at the same paths.
  const std::string tag = "zz-insttype-" + std::to_string(::getpid());
  // Standard binary folders and /opt give "deb", and so does a folder that merely starts with
  // "/usr/bin". Mount-style and "appimage-" folders give "appimage". /usr/lib and temporary build
  // folders give "unknown", unless APPIMAGE is set, even to an empty value.
  const std::tuple<fs::path, std::optional<std::string>, const char*> cases[] = {
      {fs::path("/usr/bin") / tag, std::nullopt, "deb"},
      {fs::path("/usr/local/bin") / tag, std::nullopt, "deb"},
      {fs::path("/opt") / tag / "bin" / "app", std::nullopt, "deb"},
      {fs::path("/usr/binaries-" + tag) / "app", std::nullopt, "deb"},
      {fs::path("/tmp/.mount_" + tag) / "usr/bin/app", std::nullopt, "appimage"},
      {fs::path("/var/tmp/x/tmp/appimage-" + tag) / "app", std::nullopt, "appimage"},
      {fs::path("/usr/lib") / tag / "app", std::nullopt, "unknown"},
      {fs::temp_directory_path() / tag / "build" / "app", std::nullopt, "unknown"},
      {fs::temp_directory_path() / tag / "build2" / "app", std::string(""), "appimage"},
  };
  std::vector<fs::path> made;  // the copies, or the outermost folder made for one
  for (const auto& [exe, appimage, expected] : cases) {
    std::error_code ec;
    fs::path outermost = exe;
    while (!fs::exists(outermost.parent_path())) outermost = outermost.parent_path();
    fs::create_directories(exe.parent_path(), ec);
    fs::copy_file(ZZ_HARNESS_PATH, exe, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      // Under CI a copy that cannot be placed is a failure; elsewhere the test is skipped.
      if (std::getenv("CI")) FAIL() << "cannot place a copy at " << exe << ": " << ec.message();
      GTEST_SKIP() << "needs write access to system folders (run as root): " << exe;
    }
    made.push_back(outermost);
    EXPECT_EQ(type_seen_from(exe, appimage), expected) << exe;
  }
  for (const auto& path : made) {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
}

}  // namespace
