/*
 * Keeps this process's one instance lock in an optional guarded by a mutex; acquiring is
 * idempotent within the process, and releasing destroys the held FileLock.
 */
#include "app/instance_lock.hpp"

#include <mutex>
#include <optional>

#include "core/file_lock.hpp"

namespace app {
namespace {

std::mutex lock_mutex;
std::optional<core::FileLock> held_lock;

}  // namespace

InstanceLock acquire_instance_lock(const std::filesystem::path& folder, std::string* detail) {
  std::lock_guard guard(lock_mutex);
  // A repeated acquire in this process reports Held without opening the file again.
  if (held_lock) return InstanceLock::Held;
  auto lock = core::FileLock::acquire(folder / "instance.lock", core::FileLock::Wait::No, core::FileLock::Create::Yes);
  if (lock) {
    held_lock = std::move(*lock);
    return InstanceLock::Held;
  }
  // With Wait::No this error means another process has the lock; any other error is Unavailable.
  if (lock.error() == std::errc::resource_unavailable_try_again) return InstanceLock::Busy;
  if (detail) *detail = lock.error().message();
  return InstanceLock::Unavailable;
}

void release_instance_lock() {
  std::lock_guard guard(lock_mutex);
  held_lock.reset();
}

}  // namespace app
