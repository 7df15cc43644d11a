// Reads of lead pages kept for a short time, so that flipping through the pages of one
// filter counts (or orders) its matches once. Keyed by the statement and its parameter
// values: a changed filter, or one more excluded lead, is another key and is read afresh.
// Thread-safe: any number of threads may find and keep at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/pg_param.hpp"

namespace leads {

// The key of a statement with its values; no two different statements or values share one.
std::string kept_read_key(std::string_view sql, const db::Params& params);

template <class Value>
class KeptReads {
 public:
  using Clock = std::chrono::steady_clock;

  // A read is kept `keep_for` after it was read; at most `capacity` at once.
  explicit KeptReads(Clock::duration keep_for = std::chrono::seconds(30), std::size_t capacity = 256)
      : keep_for_(keep_for), capacity_(capacity) {}
  KeptReads(const KeptReads&) = delete;
  KeptReads& operator=(const KeptReads&) = delete;

  // The value kept for this statement, unless it is older than keep_for.
  std::optional<Value> find(std::string_view sql, const db::Params& params, Clock::time_point now = Clock::now()) {
    const std::string key = kept_read_key(sql, params);
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    if (it == kept_.end()) return std::nullopt;
    if (now - it->second.read_at >= keep_for_) {
      kept_.erase(it);
      return std::nullopt;
    }
    return it->second.value;
  }

  // Keeps `value`, read at `now`, for this statement.
  void keep(std::string_view sql, const db::Params& params, Value value, Clock::time_point now = Clock::now()) {
    std::string key = kept_read_key(sql, params);
    std::lock_guard lock(mutex_);
    if (kept_.size() >= capacity_ && !kept_.contains(key)) {
      for (auto it = kept_.begin(); it != kept_.end();)
        it = now - it->second.read_at >= keep_for_ ? kept_.erase(it) : std::next(it);
      if (kept_.size() >= capacity_) kept_.clear();
    }
    kept_.insert_or_assign(std::move(key), Kept{std::move(value), now});
  }

  // Forgets everything kept.
  void clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
  }

 private:
  struct Kept {
    Value value;
    Clock::time_point read_at;
  };

  const Clock::duration keep_for_;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
};

using KeptCounts = KeptReads<std::int64_t>;
// Every id of a filter in page order, shared by the pages read from it.
using KeptIdLists = KeptReads<std::shared_ptr<const std::vector<std::int64_t>>>;

}  // namespace leads
