// One running program per per-user data folder: the program holds an exclusive lock on the
// folder's "instance.lock" from start-up to its end, so a second copy on the same folder
// (and its keys.dat) stops at start. Process-wide; call from any thread.
#pragma once

#include <filesystem>
#include <string>

namespace app {

enum class InstanceLock {
  Held,         // this process holds it now
  Busy,         // another process holds it
  Unavailable,  // the lock file cannot be opened (the folder is missing or read-only)
};

// Takes the lock of `folder` without waiting; `detail` gets the system's message when Unavailable.
InstanceLock acquire_instance_lock(const std::filesystem::path& folder, std::string* detail = nullptr);

// Gives the lock up, before this process starts its own successor (restart).
void release_instance_lock();

}  // namespace app
