/*
 * Implements the pacing limiter. acquire passes callers one at a time through a fair gate that
 * spaces request starts by the current interval, then blocks on a condition variable until a
 * concurrency permit is free. Permit's destructor calls give_back, so each feedback call takes the
 * permit by value and lets it die after adjusting the shared atomic interval and streak.
 */
#include "enrichment/rate_limiter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "core/console.hpp"

namespace enrichment {
namespace {

class SteadyClock : public Clock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::milliseconds duration) const override { std::this_thread::sleep_for(duration); }
};

std::uint32_t interval_for(std::uint32_t requests_per_second) {
  // Example: 4 per second gives 250 ms, 3 gives 333 ms, and anything above 1000 gives 0, which
  // means no spacing; 0 falls back to 100 ms instead of dividing by zero.
  return requests_per_second == 0 ? 100 : 1000 / requests_per_second;
}

}  // namespace

const Clock& steady_clock() {
  static const SteadyClock clock;
  return clock;
}

Permit& Permit::operator=(Permit&& other) noexcept {
  if (this != &other) {
    // Move-assigning over a held permit returns the old one first, so no permit is lost.
    if (limiter_) limiter_->give_back();
    limiter_ = std::exchange(other.limiter_, nullptr);
  }
  return *this;
}

Permit::~Permit() {
  if (limiter_) limiter_->give_back();
}

RateLimiter::RateLimiter(std::uint32_t requests_per_second, std::uint32_t max_concurrent, const Clock& clock,
                         Lines lines)
    : clock_(clock),
      lines_(lines ? std::move(lines) : Lines([](std::string_view line) { core::print_error_line(line); })),
      last_request_(clock.now()),
      current_interval_ms_(interval_for(requests_per_second)),
      base_interval_ms_(interval_for(requests_per_second)),
      free_permits_(max_concurrent) {}

Permit RateLimiter::acquire() {
  // The interval is read once, before the gate; a change made while this caller waits at the gate
  // does not alter its wait.
  const std::chrono::milliseconds interval(current_interval_ms_.load());
  {
    std::lock_guard gate(gate_);
    const auto elapsed = clock_.now() - last_request_;
    if (elapsed < interval)
      clock_.sleep_for(std::chrono::ceil<std::chrono::milliseconds>(interval - elapsed));
    // Read after the sleep, so last_request_ marks the actual start.
    last_request_ = clock_.now();
  }
  // Spacing comes before the permit wait, so a caller may pass the gate and still block here while
  // every permit is out.
  std::unique_lock lock(permits_mutex_);
  permit_returned_.wait(lock, [this] { return free_permits_ > 0; });
  --free_permits_;
  return Permit(this);
}

void RateLimiter::record_success(Permit permit) {
  if (!permit.held()) return;
  consecutive_429s_.store(0);
  const std::uint32_t current = current_interval_ms_.load();
  if (current > base_interval_ms_)
    current_interval_ms_.store(std::max(current - std::max(current / 10, 1u), base_interval_ms_));
}

void RateLimiter::record_rate_limited(Permit permit) {
  if (!permit.held()) return;
  const std::uint32_t streak = consecutive_429s_.fetch_add(1) + 1;
  // Example: 250 doubles to 500, 1000, 2000, 4000, 8000, then is capped at 10000.
  const std::uint32_t interval = std::min(current_interval_ms_.load() * 2, kMaxIntervalMs);
  current_interval_ms_.store(interval);
  // The permit goes back before the line is printed.
  { Permit returned = std::move(permit); }
  if (streak >= kWarnStreak)
    lines_(fmt::format("RateLimiter: {} consecutive 429s \xE2\x80\x94 interval now {}ms", streak, interval));
}

// The permit parameter's destructor hands it back; no other state changes.
void RateLimiter::release(Permit permit) { (void)permit; }

std::uint32_t RateLimiter::available_permits() const {
  std::lock_guard lock(permits_mutex_);
  return free_permits_;
}

void RateLimiter::give_back() {
  {
    std::lock_guard lock(permits_mutex_);
    ++free_permits_;
  }
  // Notifies after the lock is released and wakes one caller waiting in acquire.
  permit_returned_.notify_one();
}

}  // namespace enrichment
