/*
 * Runs posted tasks on a fixed set of threads that share one mutex-guarded queue and condition
 * variable. post() appends a task and wakes one worker. Each worker loops in work() until the
 * destructor has set stopping_ and the queue is empty, so tasks already queued still run before
 * the join.
 */
#include "core/task_pool.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "core/console.hpp"

namespace core {

TaskPool::TaskPool(std::size_t threads) {
  // When hardware_concurrency() reports 0 (unknown) or 1, the pool still gets 2 workers; on 8
  // processors it gets 8.
  if (threads == 0) threads = std::max<std::size_t>(2, std::thread::hardware_concurrency());
  workers_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The wait returned with an empty queue only because stopping_ is set, so a worker exits
      // only after every queued task has been taken.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    run_guarded(task);
  }
}

void TaskPool::run_guarded(const std::function<void()>& task) {
  // A task that throws must not end the process; the task itself should have answered.
  try {
    task();
  } catch (const std::exception& e) {
    core::print_error_line(std::string("[task_pool] a task ended with an exception: ") + e.what());
  } catch (...) {
    core::print_error_line("[task_pool] a task ended with an unknown exception");
  }
}

}  // namespace core
