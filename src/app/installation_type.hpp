// How the running program was installed: "appimage", "deb" or "unknown". Reads the
// APPIMAGE variable and the executable's path; cheap enough for the main thread.
#pragma once

#include <optional>
#include <string>

namespace app {

// The decision itself, from the APPIMAGE value (nullopt when unset) and the executable's
// path (nullopt when it cannot be determined).
std::string installation_type_for(const std::optional<std::string>& appimage,
                                   const std::optional<std::string>& exe_path);

std::string get_installation_type();

}  // namespace app
