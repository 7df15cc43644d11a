// The program as it ships: the setup hook, the dispatcher of the command table and the
// data folder's instance lock around a restart. Call once, from main or a test tool.
#pragma once

#include "command/program.hpp"

namespace app {

Program shipped_program();

}  // namespace app
