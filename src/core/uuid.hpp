// Random version-4 UUIDs from the operating system's secure random source. Safe from any
// thread.
#pragma once

#include <string>

namespace core {

// 36 characters, hyphenated, lower-case hexadecimal. Ends the process if the system's random
// source fails.
std::string new_uuid_v4();

}  // namespace core
