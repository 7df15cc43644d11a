// A fixed set of worker threads running queued tasks in no guaranteed order.
// post() may be called from any thread, also from inside a task. The destructor lets the
// queued tasks finish, then joins the workers. An exception that escapes a task is printed
// and dropped; it never ends the process.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

class TaskPool {
 public:
  // `threads` 0 means one per processor (at least 2).
  explicit TaskPool(std::size_t threads = 0);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);
  std::size_t size() const { return workers_.size(); }

 private:
  void work();
  static void run_guarded(const std::function<void()>& task);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace core
