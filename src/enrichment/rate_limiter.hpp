// Paces one batch's requests to the validation and enrichment service: at most
// `max_concurrent` requests in flight, starts at least one interval apart, the interval
// doubling on every 429 answer (up to 10 s) and decaying by a tenth on every success back to
// its base. A permit is a guard object: one of the three feedback calls hands it back, and a
// permit dropped without one (a request task that ended abnormally) is handed back too, so a
// batch can never wait for ever.
// Thread-safety: every method may be called from any thread at once; callers of acquire()
// pass the spacing gate one after another in arrival order.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/fair_mutex.hpp"

namespace enrichment {

// The monotonic clock the limiter measures and sleeps with; tests pass one they control.
// Implementations must be safe to call from any thread.
class Clock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point now() const = 0;
  virtual void sleep_for(std::chrono::milliseconds duration) const = 0;
};

// std::chrono::steady_clock and std::this_thread::sleep_for.
const Clock& steady_clock();

class RateLimiter;

// One concurrency permit, taken by RateLimiter::acquire. Move-only; returned at most once.
class Permit {
 public:
  Permit() = default;
  Permit(Permit&& other) noexcept : limiter_(std::exchange(other.limiter_, nullptr)) {}
  Permit& operator=(Permit&& other) noexcept;
  Permit(const Permit&) = delete;
  Permit& operator=(const Permit&) = delete;
  // Hands the permit back unless a feedback call already did.
  ~Permit();

  bool held() const { return limiter_ != nullptr; }

 private:
  friend class RateLimiter;
  explicit Permit(RateLimiter* limiter) : limiter_(limiter) {}
  RateLimiter* limiter_ = nullptr;
};

class RateLimiter {
 public:
  // Receives the limiter's warning lines; standard error by default.
  using Lines = std::function<void(std::string_view)>;

  static constexpr std::uint32_t kMaxIntervalMs = 10000;
  // From this streak on every 429 answer prints its warning line.
  static constexpr std::uint32_t kWarnStreak = 5;

  // The interval is 1000 / requests_per_second ms (integer division), 100 ms for 0. The
  // first acquire() waits one interval from now. `clock` must outlive the limiter.
  RateLimiter(std::uint32_t requests_per_second, std::uint32_t max_concurrent, const Clock& clock = steady_clock(),
              Lines lines = {});
  RateLimiter(const RateLimiter&) = delete;
  RateLimiter& operator=(const RateLimiter&) = delete;

  // Waits at the spacing gate (one interval, read on entry, after the previous caller
  // passed it), then for a free permit; never fails.
  Permit acquire();

  // Feedback on an attempt, each returning its permit (an empty permit returns nothing):
  // a reply the pipeline counts as answered resets the streak and decays the interval; a
  // 429 answer raises the streak and doubles the interval; any other failure changes
  // nothing else.
  void record_success(Permit permit);
  void record_rate_limited(Permit permit);
  void release(Permit permit);

  std::uint32_t consecutive_429s() const { return consecutive_429s_.load(); }
  std::uint32_t current_interval_ms() const { return current_interval_ms_.load(); }
  std::uint32_t base_interval_ms() const { return base_interval_ms_; }
  std::uint32_t available_permits() const;

 private:
  friend class Permit;
  void give_back();

  const Clock& clock_;
  Lines lines_;
  core::FairMutex gate_;  // guards last_request_; held across the sleep
  Clock::time_point last_request_;
  std::atomic<std::uint32_t> current_interval_ms_;
  const std::uint32_t base_interval_ms_;
  std::atomic<std::uint32_t> consecutive_429s_{0};
  mutable std::mutex permits_mutex_;
  std::condition_variable permit_returned_;
  std::uint32_t free_permits_;
};

}  // namespace enrichment
