// The shell plugins, registered in this order by run(): opener, dialog, fs, updater,
// process. Each serves the commands of its family; see plugin.hpp.
#pragma once

#include <memory>

#include "shell/plugin.hpp"

namespace shell {

std::unique_ptr<Plugin> opener_plugin();
std::unique_ptr<Plugin> dialog_plugin();
std::unique_ptr<Plugin> fs_plugin();
std::unique_ptr<Plugin> updater_plugin();
std::unique_ptr<Plugin> process_plugin();

}  // namespace shell
