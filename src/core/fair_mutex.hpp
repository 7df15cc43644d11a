// A mutex that hands the lock to waiting threads in the order in which they asked for it.
// Meets BasicLockable, so std::lock_guard and std::unique_lock work with it. Not re-entrant.
// Constant-initialised, so a global one is usable from the first instruction on.
#pragma once

#include <atomic>
#include <cstdint>

namespace core {

class FairMutex {
 public:
  constexpr FairMutex() = default;
  FairMutex(const FairMutex&) = delete;
  FairMutex& operator=(const FairMutex&) = delete;

  void lock() {
    const std::uint64_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
    for (std::uint64_t now = serving_.load(std::memory_order_acquire); now != ticket;
         now = serving_.load(std::memory_order_acquire))
      serving_.wait(now, std::memory_order_acquire);
  }

  void unlock() {
    serving_.fetch_add(1, std::memory_order_release);
    serving_.notify_all();
  }

  // Threads that asked for the lock and do not hold it yet (a snapshot, for tests).
  std::uint64_t waiting() const {
    const std::uint64_t asked = next_.load(std::memory_order_acquire), served = serving_.load(std::memory_order_acquire);
    return asked > served ? asked - served - 1 : 0;
  }

 private:
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> serving_{0};
};

}  // namespace core
