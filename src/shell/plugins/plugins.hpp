// The shell plugins, registered in this order by run(): opener, dialog, fs, updater,
// process. Each serves the commands of its family; see plugin.hpp.
#pragma once

#include <functional>
#include <memory>

#include "shell/plugin.hpp"

namespace shell {

std::unique_ptr<Plugin> opener_plugin();
std::unique_ptr<Plugin> dialog_plugin();
std::unique_ptr<Plugin> fs_plugin();
std::unique_ptr<Plugin> updater_plugin();
// `release` runs before the successor starts, `retake` when it could not be started.
std::unique_ptr<Plugin> process_plugin(std::function<void()> release, std::function<void()> retake);

}  // namespace shell
