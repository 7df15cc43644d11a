// The batch rate limiter on a clock the test controls: its intervals, the spacing gate, the
// 429 back-off and the decay, its warning lines, and the permits (returned by every
// feedback and by a permit dropped without one, so abnormal ends never stall a batch).
#include "enrichment/rate_limiter.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "enrichment/fan_out.hpp"

namespace {

using enrichment::Permit;
using enrichment::RateLimiter;
using std::chrono::milliseconds;

// Sleeping moves the clock on at once and is remembered.
class FakeClock : public enrichment::Clock {
 public:
  time_point now() const override { return time_point(milliseconds(now_ms_.load())); }
  void sleep_for(milliseconds duration) const override {
    std::lock_guard lock(mutex_);
    slept_.push_back(duration.count());
    now_ms_ += duration.count();
  }
  void advance(long ms) { now_ms_ += ms; }
  std::vector<long> slept() const {
    std::lock_guard lock(mutex_);
    return slept_;
  }

 private:
  mutable std::atomic<long> now_ms_{1'000'000};
  mutable std::mutex mutex_;
  mutable std::vector<long> slept_;
};

struct Lines {
  std::mutex mutex;
  std::vector<std::string> seen;
  RateLimiter::Lines sink() {
    return [this](std::string_view line) {
      std::lock_guard lock(mutex);
      seen.emplace_back(line);
    };
  }
};

TEST(RateLimiter, IntervalComesFromTheRequestsPerSecond) {
  const struct {
    std::uint32_t per_second, interval;
  } cases[] = {{0, 100}, {1, 1000}, {2, 500}, {3, 333}, {7, 142}, {1000, 1}, {1001, 0}, {50000, 0}};
  FakeClock clock;
  for (const auto& c : cases) {
    RateLimiter limiter(c.per_second, 3, clock);
    EXPECT_EQ(limiter.base_interval_ms(), c.interval) << c.per_second;
    EXPECT_EQ(limiter.current_interval_ms(), c.interval) << c.per_second;
    EXPECT_EQ(limiter.consecutive_429s(), 0u);
    EXPECT_EQ(limiter.available_permits(), 3u);
  }
}

TEST(RateLimiter, GateSpacesStartsOneIntervalFromThePreviousPass) {
  FakeClock clock;
  RateLimiter limiter(2, 3, clock);
  clock.advance(200);
  Permit first = limiter.acquire();  // one interval after creation
  Permit second = limiter.acquire();
  clock.advance(700);
  Permit third = limiter.acquire();  // its interval has passed already
  EXPECT_EQ(clock.slept(), (std::vector<long>{300, 500}));

  // Above 1000 per second the gate never sleeps; only the permits pace.
  FakeClock free_clock;
  RateLimiter unpaced(5000, 2, free_clock);
  Permit a = unpaced.acquire(), b = unpaced.acquire();
  EXPECT_TRUE(free_clock.slept().empty());
  EXPECT_EQ(unpaced.available_permits(), 0u);
}

TEST(RateLimiter, BacksOffOn429sAndWarnsFromTheFifth) {
  FakeClock clock;
  Lines lines;
  RateLimiter limiter(2, 3, clock, lines.sink());
  const std::uint32_t expected[] = {1000, 2000, 4000, 8000, 10000, 10000, 10000};
  for (std::uint32_t i = 0; i < std::size(expected); ++i) {
    limiter.record_rate_limited(limiter.acquire());
    EXPECT_EQ(limiter.current_interval_ms(), expected[i]) << "429 number " << i + 1;
    EXPECT_EQ(limiter.consecutive_429s(), i + 1);
  }
  EXPECT_EQ(lines.seen, (std::vector<std::string>{"RateLimiter: 5 consecutive 429s — interval now 10000ms",
                                                   "RateLimiter: 6 consecutive 429s — interval now 10000ms",
                                                   "RateLimiter: 7 consecutive 429s — interval now 10000ms"}));
  // Each acquire slept the interval in force when it arrived.
  EXPECT_EQ(clock.slept(), (std::vector<long>{500, 1000, 2000, 4000, 8000, 10000, 10000}));
  EXPECT_EQ(limiter.available_permits(), 3u);
}

TEST(RateLimiter, SuccessesResetTheStreakAndDecayTheIntervalToItsBase) {
  FakeClock clock;
  Lines warnings;
  RateLimiter limiter(2, 3, clock, warnings.sink());
  for (int i = 0; i < 5; ++i) limiter.record_rate_limited(limiter.acquire());
  ASSERT_EQ(limiter.current_interval_ms(), 10000u);

  limiter.record_success(limiter.acquire());
  EXPECT_EQ(limiter.consecutive_429s(), 0u);
  std::vector<std::uint32_t> decay{limiter.current_interval_ms()};
  while (limiter.current_interval_ms() > 500) {
    limiter.record_success(limiter.acquire());
    decay.push_back(limiter.current_interval_ms());
  }
  EXPECT_EQ(std::vector<std::uint32_t>(decay.begin(), decay.begin() + 4),
            (std::vector<std::uint32_t>{9000, 8100, 7290, 6561}));
  EXPECT_EQ(decay.back(), 500u);
  EXPECT_EQ(decay.size(), 29u);  // 10000 back to 500 by tenths, floored at the base
  limiter.record_success(limiter.acquire());
  EXPECT_EQ(limiter.current_interval_ms(), 500u);

  // Below 20 ms a tenth is less than 1 ms: each success still takes 1 ms off, down to the base.
  RateLimiter fast(1000, 1, clock);
  for (int i = 0; i < 4; ++i) fast.record_rate_limited(fast.acquire());
  ASSERT_EQ(fast.current_interval_ms(), 16u);
  std::vector<std::uint32_t> steps;
  for (int i = 0; i < 16; ++i) {
    fast.record_success(fast.acquire());
    steps.push_back(fast.current_interval_ms());
  }
  EXPECT_EQ(steps, (std::vector<std::uint32_t>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
}

TEST(RateLimiter, OtherFailuresNeitherResetTheStreakNorTheInterval) {
  FakeClock clock;
  RateLimiter limiter(2, 3, clock);
  limiter.record_rate_limited(limiter.acquire());
  limiter.record_rate_limited(limiter.acquire());
  limiter.release(limiter.acquire());
  EXPECT_EQ(limiter.consecutive_429s(), 2u);
  EXPECT_EQ(limiter.current_interval_ms(), 2000u);
  limiter.record_success(limiter.acquire());
  limiter.record_rate_limited(limiter.acquire());
  EXPECT_EQ(limiter.consecutive_429s(), 1u);  // counted afresh after the success
  EXPECT_EQ(limiter.current_interval_ms(), 3600u);  // 2000 decayed to 1800, then doubled
}

TEST(RateLimiter, EveryFeedbackAndEveryDroppedPermitReturnsExactlyOne) {
  FakeClock clock;
  RateLimiter limiter(5000, 3, clock);
  Permit a = limiter.acquire(), b = limiter.acquire(), c = limiter.acquire();
  EXPECT_EQ(limiter.available_permits(), 0u);
  limiter.record_success(std::move(a));
  EXPECT_EQ(limiter.available_permits(), 1u);
  limiter.record_rate_limited(std::move(b));
  EXPECT_EQ(limiter.available_permits(), 2u);
  { Permit dropped = std::move(c); }
  EXPECT_EQ(limiter.available_permits(), 3u);
  // A permit already handed back gives nothing back again.
  limiter.release(std::move(a));
  limiter.record_success(std::move(b));
  EXPECT_EQ(limiter.available_permits(), 3u);
  EXPECT_EQ(limiter.consecutive_429s(), 1u);
}

TEST(RateLimiter, ACallerWithoutAPermitWaitsUntilOneIsReturned) {
  RateLimiter limiter(5000, 1, enrichment::steady_clock());
  Permit held = limiter.acquire();
  auto waiting = std::async(std::launch::async, [&] { return limiter.acquire(); });
  EXPECT_EQ(waiting.wait_for(milliseconds(100)), std::future_status::timeout);
  limiter.release(std::move(held));
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(waiting.get().held());
}

// The request tasks of a batch: tasks that throw hand their permits back, so the batch goes
// on, and each is reported once.
TEST(FanOut, ThreeAbnormalEndsDoNotStallTheFourthStart) {
  RateLimiter limiter(5000, 3, enrichment::steady_clock());
  Lines lines;
  const std::function<int(std::size_t, Permit)> run = [&](std::size_t i, Permit permit) -> int {
    if (i < 3) throw std::runtime_error("lookup " + std::to_string(i) + " broke");
    limiter.record_success(std::move(permit));
    return static_cast<int>(i);
  };
  auto done = std::async(std::launch::async, [&] {
    return enrichment::fan_out<int>(5, limiter, 3, {"breaker", "Task join error: "}, run, lines.sink());
  });
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the batch stalled";
  EXPECT_EQ(done.get(), (std::vector<int>{3, 4}));
  EXPECT_EQ(lines.seen, (std::vector<std::string>{"Task join error: lookup 0 broke", "Task join error: lookup 1 broke",
                                                   "Task join error: lookup 2 broke"}));
  EXPECT_EQ(limiter.available_permits(), 3u);
}

TEST(FanOut, StopsStartingOnceTenAnswersInARowWere429) {
  FakeClock clock;
  Lines warnings, lines;
  RateLimiter limiter(5000, 1, clock, warnings.sink());
  std::atomic<int> runs{0};
  const std::function<int(std::size_t, Permit)> run = [&](std::size_t i, Permit permit) {
    ++runs;
    limiter.record_rate_limited(std::move(permit));
    return static_cast<int>(i);
  };
  auto results = enrichment::fan_out<int>(20, limiter, 1, {"Circuit breaker tripped", "join: "}, run, lines.sink());
  // With one permit the streak is at most one answer behind the check.
  EXPECT_GE(results.size(), 10u);
  EXPECT_LE(results.size(), 11u);
  EXPECT_EQ(runs.load(), static_cast<int>(results.size()));
  ASSERT_FALSE(lines.seen.empty());
  EXPECT_EQ(lines.seen.back(), "Circuit breaker tripped");
  EXPECT_EQ(std::count(lines.seen.begin(), lines.seen.end(), "Circuit breaker tripped"), 1);
}

}  // namespace
