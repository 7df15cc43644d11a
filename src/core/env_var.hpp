// Reading settings from the process environment. Safe from any thread as long as nothing
// changes the environment at the same time (it is filled once, before other threads exist).
#pragma once

#include <optional>
#include <string>

namespace core {

// The variable's value; nullopt when it is unset or its value is not valid UTF-8.
std::optional<std::string> env_text(const char* name);

}  // namespace core
