#include "shell/main_queue.hpp"

#include <glib.h>

#include <deque>
#include <mutex>
#include <thread>

namespace shell {
namespace {

// One queue drained by one idle source, so tasks of all threads keep their posting order.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool scheduled = false;
};

MainQueue& queue() {
  static auto* q = new MainQueue;  // lives as long as the process; posted to from any thread
  return *q;
}

gboolean drain(gpointer) {
  auto& q = queue();
  for (;;) {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(q.mutex);
      if (q.tasks.empty()) {
        q.scheduled = false;
        return G_SOURCE_REMOVE;
      }
      batch.swap(q.tasks);
    }
    for (auto& task : batch) task();
  }
}

}  // namespace

void post_to_main(std::function<void()> task) {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back(std::move(task));
  if (!q.scheduled) {
    q.scheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
  }
}

namespace {
std::thread::id main_thread_id;
}

void bind_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id; }

}  // namespace shell
