/*
 * Keeps counts per statement in one map guarded by one mutex: key_of turns a statement and its
 * parameters into a string key, find returns a count younger than keep_for_ and erases a stale one
 * it meets, and keep stores a count, first making room when the map is full; callers may pass
 * their own `now`.
 */
#include "leads/kept_counts.hpp"

#include <iterator>

namespace leads {

// For example "SELECT 1" with one parameter of type 25 and value "ab" gives "8:SELECT 1|25:2:ab".
std::string KeptCounts::key_of(std::string_view sql, const db::Params& params) {
  // Lengths before values: no two different statements or values give the same key.
  std::string key = std::to_string(sql.size()) + ':' + std::string(sql);
  for (const auto& p : params) {
    key += '|' + std::to_string(p.type());
    // A NULL value adds nothing after the type, so it never shares a key with an empty value,
    // which adds ":0:".
    if (p.value()) key += ':' + std::to_string(p.value()->size()) + ':' + *p.value();
  }
  return key;
}

std::optional<std::int64_t> KeptCounts::find(std::string_view sql, const db::Params& params, Clock::time_point now) {
  const std::string key = key_of(sql, params);
  std::lock_guard lock(mutex_);
  auto it = kept_.find(key);
  if (it == kept_.end()) return std::nullopt;
  // An entry exactly keep_for_ old already counts as stale.
  if (now - it->second.counted_at >= keep_for_) {
    kept_.erase(it);
    return std::nullopt;
  }
  return it->second.count;
}

void KeptCounts::keep(std::string_view sql, const db::Params& params, std::int64_t count, Clock::time_point now) {
  std::string key = key_of(sql, params);
  std::lock_guard lock(mutex_);
  // Only a new key can grow the map: stale entries are swept first, and if it is still at capacity
  // every entry is dropped.
  if (kept_.size() >= capacity_ && !kept_.contains(key)) {
    for (auto it = kept_.begin(); it != kept_.end();)
      it = now - it->second.counted_at >= keep_for_ ? kept_.erase(it) : std::next(it);
    if (kept_.size() >= capacity_) kept_.clear();
  }
  kept_.insert_or_assign(std::move(key), Kept{count, now});
}

void KeptCounts::clear() {
  std::lock_guard lock(mutex_);
  kept_.clear();
}

}  // namespace leads
