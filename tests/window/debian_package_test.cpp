// The Debian package that `cmake --build build --target package` makes (scripts/test.sh
// builds it): installed with `dpkg -i` into a throw-away root (its own dpkg database), it
// holds the program in /usr/bin with its desktop entry and icons. Seen from a private mount
// namespace in which that root's /usr lies over the system's, the installed program opens
// its window from /usr/bin and a program started from there answers "deb". Nothing of the
// machine's own /usr or dpkg database changes. Needs root (dpkg, mount namespaces).
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "window/package_root.hpp"
#include "window/window_host.hpp"

namespace fs = std::filesystem;
using window_test::run;

namespace {

const fs::path kPackage = ZZ_DEB_PATH;
using window_test::namespace_launcher;

TEST(DebianPackage, InstallsUnderUsrAndTheInstalledProgramAnswersDeb) {
  ASSERT_TRUE(fs::is_regular_file(kPackage)) << kPackage << " is missing: cmake --build build --target package";
  EXPECT_EQ(run("dpkg-deb -f " + kPackage.string() + " Package Version Architecture"),
            "Package: zizivido-browser\nVersion: 1.14.1\nArchitecture: amd64\n");
  EXPECT_NE(run("dpkg-deb -f " + kPackage.string() + " Depends").find("libwebkit2gtk-4.1-0"), std::string::npos);

  window_test::InstalledPackage root;
  EXPECT_NE(run("dpkg --root=" + root.root().string() + " -s zizivido-browser").find("Status: install ok installed"),
            std::string::npos);

  const fs::path installed = root.root() / "usr/bin/zizivido-browser";
  ASSERT_TRUE(fs::is_regular_file(installed));
  EXPECT_NE(fs::status(installed).permissions() & fs::perms::others_exec, fs::perms::none);
  std::string entry = window_test::read_file(root.root() / "usr/share/applications/zizivido-browser.desktop");
  EXPECT_NE(entry.find("Exec=/usr/bin/zizivido-browser"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=zizivido-browser"), std::string::npos) << entry;
  for (const char* size : {"32x32", "128x128", "256x256"})
    EXPECT_TRUE(fs::is_regular_file(root.root() / "usr/share/icons/hicolor" / size / "apps/zizivido-browser.png"))
        << size;
  EXPECT_FALSE(fs::exists("/usr/bin/zizivido-browser")) << "the machine's own /usr was changed";

  // The installed program opens its window from /usr/bin.
  window_test::TempDir launch;
  {
    window_test::WindowHost program(
        {.executable = namespace_launcher(launch.path(), {root.root()}, "/usr/bin/zizivido-browser").string()});
    std::vector<std::string> windows;
    window_test::wait_until([&] { return !(windows = window_test::windows_of(program.process().pid(), "^Zizivido Browser$")).empty(); });
    EXPECT_EQ(windows.size(), 1u) << program.process().all_stderr();
    EXPECT_EQ(window_test::read_file("/proc/" + std::to_string(program.process().pid()) + "/cmdline").substr(0, 26),
              std::string("/usr/bin/zizivido-browser\0", 26));
    kill(program.process().pid(), SIGTERM);
  }

  // The installed program takes no test commands, so the question goes to the shell test
  // host laid beside it in /usr/bin: the same start-up and command table.
  window_test::TempDir tools;
  fs::create_directories(tools.path() / "usr/bin");
  fs::copy_file(ZZ_TEST_HOST_PATH, tools.path() / "usr/bin/zizivido-test-host");
  window_test::WindowHost host(
      {.executable = namespace_launcher(launch.path(), {root.root(), tools.path()}, "/usr/bin/zizivido-test-host").string(),
       .env = {{"APPIMAGE", std::nullopt}}});
  EXPECT_EQ(window_test::invoke(host, "get_installation_type", "{}"), window_test::PageJson({{"ok", "deb"}}));
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
