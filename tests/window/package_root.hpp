// The Debian package (ZZ_DEB_PATH) installed with `dpkg -i` into a throw-away root with a dpkg
// database of its own, and launchers that run a program in a private mount namespace in which
// such roots' /usr lie over the system's. Nothing of the machine's own /usr or dpkg database
// changes. Needs root (dpkg, mount namespaces).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "window/window_host.hpp"

namespace window_test {

class InstalledPackage {
 public:
  InstalledPackage() {
    const std::string at = root_.path().string();
    std::filesystem::create_directories(root_.path() / "var/lib/dpkg/info");
    std::filesystem::create_directories(root_.path() / "var/lib/dpkg/updates");
    std::ofstream(root_.path() / "var/lib/dpkg/status");
    // The throw-away root has none of the libraries the package depends on.
    run("dpkg --root=" + at + " --force-depends -i " + std::string(ZZ_DEB_PATH) + " >/dev/null 2>&1");
  }
  const std::filesystem::path& root() const { return root_.path(); }

 private:
  TempDir root_;
};

// A launcher in `dir` that runs `program` inside a private mount namespace where `layers`
// (each with a usr/ folder) lie over /usr; the program keeps the launcher's process id.
inline std::filesystem::path namespace_launcher(const std::filesystem::path& dir,
                                                const std::vector<std::filesystem::path>& layers,
                                                const std::string& program) {
  std::string lower;
  for (const auto& layer : layers) lower += (layer / "usr").string() + ":";
  lower += "/usr";
  std::filesystem::path launcher = dir / "launch.sh";
  std::ofstream(launcher) << "#!/bin/sh\nexec unshare --mount --propagation private sh -c "
                          << "'mount -t overlay zz-package -o lowerdir=" << lower << " /usr && exec " << program
                          << " \"$@\"' launch \"$@\"\n";
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
  return launcher;
}

}  // namespace window_test
