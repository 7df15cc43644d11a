// The session's lock: exclusive, and handed over in the order it was asked for.
#include "core/fair_mutex.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(FairMutex, WaitersGetTheLockInTheOrderTheyAsked) {
  core::FairMutex mutex;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  mutex.lock();
  for (int i = 0; i < 5; ++i) {
    waiters.emplace_back([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    });
    // Each waiter takes its place in the queue before the next one starts.
    while (mutex.waiting() != static_cast<std::uint64_t>(i + 1)) std::this_thread::yield();
  }
  mutex.unlock();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(FairMutex, KeepsItsHoldersApart) {
  core::FairMutex mutex;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        std::lock_guard lock(mutex);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8 * 5000);
}

}  // namespace
