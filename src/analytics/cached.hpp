// The cache-or-compute sequence of every analytics result: a live, readable entry answers;
// otherwise the result is computed from the court records and written back for 8760 hours
// under the tenant "global". Safe from any thread; no lock (the last write wins).
#pragma once

#include <expected>
#include <string>

#include "analytics/records.hpp"
#include "db/app_database.hpp"
#include "leads/leads_database.hpp"

namespace analytics {

// What an analytics computation reads from: the cache and the court records. `refresh`
// skips reading the cache (the result is computed and its entry overwritten).
struct Sources {
  const db::AppDatabase& app;
  const leads::LeadsDatabase& leads;
  bool refresh = false;
};

template <class T>
using Outcome = std::expected<T, std::string>;

inline constexpr std::string_view kCacheTenant = "global";
inline constexpr std::string_view kCacheQueryType = "analytics";
inline constexpr std::int64_t kCacheHours = 8760;

// The entry of `key` read as T, or nullopt (none, expired, unreadable or a failed read,
// which is not reported).
template <class T>
std::optional<T> cached_value(const db::AppDatabase& app, const std::string& key) {
  auto entry = app.get_cache_entry(key);
  if (!entry || !*entry) return std::nullopt;
  auto json = core::parse(**entry);
  if (!json) return std::nullopt;
  return JsonForm<T>::read(*json);
}

// Writes `value` under `key`; a failed write is printed by the database and ignored.
template <class T>
void store_value(const db::AppDatabase& app, const std::string& key, const T& value) {
  (void)app.set_cache_entry(key, kCacheTenant, kCacheQueryType, core::to_text(JsonForm<T>::write(value)), kCacheHours);
}

// The result under `key` from the cache, or from `compute()` (an Outcome<T>) and then cached;
// a failed computation is returned and nothing is written.
template <class T, class Compute>
Outcome<T> cached_or_compute(const Sources& sources, const std::string& key, Compute compute) {
  if (!sources.refresh)
    if (auto hit = cached_value<T>(sources.app, key)) return std::move(*hit);
  Outcome<T> computed = compute();
  if (computed) store_value(sources.app, key, *computed);
  return computed;
}

}  // namespace analytics
