/*
 * An APPIMAGE value that is valid UTF-8 decides "appimage" outright; otherwise the executable
 * path, repaired to valid UTF-8, is matched against AppImage mount folders under /tmp and then the
 * system install prefixes. get_installation_type only gathers these two inputs.
 */
#include "app/installation_type.hpp"

#include <cstdlib>
#include <filesystem>

#include "core/utf8.hpp"

namespace app {

std::string installation_type_for(const std::optional<std::string>& appimage,
                                  const std::optional<std::string>& exe_path) {
  // A value with invalid UTF-8 is ignored and the path decides instead.
  if (appimage && core::is_valid_utf8(*appimage)) return "appimage";
  if (!exe_path) return "unknown";
  const std::string path = core::to_valid_utf8(*exe_path);
  if (path.find("/tmp/.mount_") != std::string::npos ||
      path.find("/tmp/appimage") != std::string::npos)
    return "appimage";
  // This is a plain prefix test: "/usr/bin/app" and also "/usr/binx/app" both give "deb".
  if (path.starts_with("/usr/bin") || path.starts_with("/usr/local/bin") ||
      path.starts_with("/opt/"))
    return "deb";
  return "unknown";
}

std::string get_installation_type() {
  std::optional<std::string> appimage;
  if (const char* value = std::getenv("APPIMAGE")) appimage = value;
  std::optional<std::string> exe;
  std::error_code ec;
  // The error_code overload turns an unreadable link into nullopt, and so into "unknown", instead
  // of throwing.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) exe = path.string();
  return installation_type_for(appimage, exe);
}

}  // namespace app
