// Counts of lead pages kept for a short time, so that flipping through the pages of one
// filter counts its matches once. Keyed by the count statement and its parameter values: a
// changed filter, or one more excluded lead, is another key and is counted afresh.
// Thread-safe: any number of threads may find and keep at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/pg_param.hpp"

namespace leads {

class KeptCounts {
 public:
  using Clock = std::chrono::steady_clock;

  // A count is kept `keep_for` after it was counted; at most `capacity` at once.
  explicit KeptCounts(Clock::duration keep_for = std::chrono::seconds(30), std::size_t capacity = 256)
      : keep_for_(keep_for), capacity_(capacity) {}
  KeptCounts(const KeptCounts&) = delete;
  KeptCounts& operator=(const KeptCounts&) = delete;

  // The count kept for this statement, unless it is older than keep_for.
  std::optional<std::int64_t> find(std::string_view sql, const db::Params& params, Clock::time_point now = Clock::now());
  // Keeps `count`, counted at `now`, for this statement.
  void keep(std::string_view sql, const db::Params& params, std::int64_t count, Clock::time_point now = Clock::now());
  // Forgets every kept count.
  void clear();

 private:
  struct Kept {
    std::int64_t count;
    Clock::time_point counted_at;
  };
  static std::string key_of(std::string_view sql, const db::Params& params);

  const Clock::duration keep_for_;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
};

}  // namespace leads
