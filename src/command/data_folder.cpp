/*
 * Works out the per-user data folder and creates it one path component at a time. data_home
 * prefers an absolute XDG_DATA_HOME, then ~/.local/share under the home from HOME or the password
 * database, and user_data_folder falls back to the working directory when neither gives an
 * absolute path.
 */
#include "command/data_folder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace app {
namespace {

std::filesystem::path absolute_or_empty(const char* text) {
  // A null, empty or relative value counts as unset.
  if (!text || !*text) return {};
  std::filesystem::path path(text);
  return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path home_folder() {
  if (auto home = absolute_or_empty(std::getenv("HOME")); !home.empty()) return home;
  // An entry too large for this buffer makes getpwuid_r fail, which leaves the home empty.
  std::string buffer(16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return absolute_or_empty(found->pw_dir);
  return {};
}

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path data_home() {
  if (auto xdg = absolute_or_empty(std::getenv("XDG_DATA_HOME")); !xdg.empty()) return xdg;
  if (auto home = home_folder(); !home.empty()) return home / ".local" / "share";
  return {};
}

}  // namespace

std::filesystem::path user_data_folder() {
  auto base = data_home();
  return (base.empty() ? std::filesystem::path(".") : base) / "com.zizivido.browser";
}

void create_data_folder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  // For /a/b the loop makes "/", then "/a", then "/a/b".
  for (const auto& part : folder) {
    partial /= part;
    ::mkdir(partial.c_str(), 0700);  // an existing component fails with EEXIST, as intended
  }
}

}  // namespace app
