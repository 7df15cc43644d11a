// The per-user data folder "com.zizivido.browser" under the XDG data home (under the
// working directory when there is none), which holds keys.dat and gender.db.
// Reads the environment; call during start-up.
#pragma once

#include <filesystem>

namespace app {

std::filesystem::path user_data_folder();

// Creates the folder and its missing parents, each with mode 0700 so the key file's
// folder is the user's alone. Failures are ignored: what needs the folder fails later.
void create_data_folder(const std::filesystem::path& folder);

}  // namespace app
