#include "core/task_pool.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace {

TEST(TaskPool, ATaskThatThrowsEndsNeitherTheProcessNorItsWorker) {
  core::TaskPool pool(1);  // one worker: the later tasks run on the thread that saw the throws
  pool.post([] { throw std::ios_base::failure("basic_filebuf::underflow error reading the file"); });
  pool.post([] { throw 42; });
  std::promise<int> after;
  pool.post([&] { after.set_value(7); });
  auto value = after.get_future();
  ASSERT_EQ(value.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(value.get(), 7);
}

}  // namespace
