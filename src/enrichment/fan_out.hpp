// The first pass both batch pipelines share: one request task per lead, each started after
// the rate limiter's acquire() on a small pool of the batch's own (so the command's worker
// is never needed by its own requests), a circuit breaker checked before every start, and
// the join in the order started. Also the run counters the request tasks move and the
// progress payload they read from them.
// Thread-safety: fan_out runs in the pipeline's task; `run` is called on the batch's pool
// threads, several at once, and must be safe for that.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/task_pool.hpp"
#include "enrichment/progress.hpp"
#include "enrichment/rate_limiter.hpp"

namespace enrichment {

// A streak of this many 429 answers stops a batch from sending more.
inline constexpr std::uint32_t kBreakerStreak = 10;
// From this streak on the progress events say the batch is throttled.
inline constexpr std::uint32_t kThrottledStreak = 3;

struct RunCounters {
  RunCounters(std::uint32_t total, std::uint32_t skipped) : total(total), skipped(skipped), completed(skipped) {}

  const std::uint32_t total;
  const std::uint32_t skipped;
  std::atomic<std::uint32_t> successful{0};
  std::atomic<std::uint32_t> failed{0};
  std::atomic<std::uint32_t> completed;
  std::atomic<std::uint32_t> retried{0};

  // The counters as they are now, throttled when the limiter's streak is kThrottledStreak or more.
  BatchProgress progress(const RateLimiter& limiter) const {
    return {total,   completed.load(), successful.load(), failed.load(), skipped, retried.load(),
            limiter.consecutive_429s() >= kThrottledStreak};
  }
};

struct FanOutTexts {
  std::string_view breaker_line;       // printed when the breaker stops the loop
  std::string_view join_error_prefix;  // followed by the reason of a task that ended abnormally
};

// run(i, permit) for i = 0, 1, .. count - 1, each on the batch's pool once acquire() gave
// it a permit, until the limiter's streak reaches kBreakerStreak (then texts.breaker_line
// goes to `lines` and no later index starts). The results of the tasks started, in the
// order started; a task that threw is reported to `lines` and gives no result.
template <class Result>
std::vector<Result> fan_out(std::size_t count, RateLimiter& limiter, std::uint32_t max_concurrent,
                            const FanOutTexts& texts, const std::function<Result(std::size_t, Permit)>& run,
                            const RateLimiter::Lines& lines) {
  std::vector<std::future<Result>> started;
  {
    core::TaskPool workers(std::max<std::uint32_t>(max_concurrent, 1));
    for (std::size_t i = 0; i < count; ++i) {
      if (limiter.consecutive_429s() >= kBreakerStreak) {
        lines(texts.breaker_line);
        break;
      }
      auto task = std::make_shared<std::packaged_task<Result()>>(
          [&run, i, permit = limiter.acquire()]() mutable { return run(i, std::move(permit)); });
      started.push_back(task->get_future());
      workers.post([task] { (*task)(); });
    }
    for (auto& future : started) future.wait();
  }
  std::vector<Result> results;
  results.reserve(started.size());
  for (auto& future : started) {
    try {
      results.push_back(future.get());
    } catch (const std::exception& e) {
      lines(std::string(texts.join_error_prefix) + e.what());
    } catch (...) {
      lines(std::string(texts.join_error_prefix) + "the task ended abnormally");
    }
  }
  return results;
}

}  // namespace enrichment
