/*
 * Builds the dashboard bundle and caches it under a key of the filter and today's UTC date, so the
 * first request of each day computes a new one. compute calls each part in a fixed order through
 * take, and the && chain stops at the first failure. Each part reads and writes its own cache
 * entry; the bundle's Sources carries force_refresh, so a forced bundle recomputes its parts as
 * well.
 */
#include "analytics/dashboard_bundle.hpp"

#include "analytics/cache_key.hpp"
#include "analytics/category_counts.hpp"
#include "analytics/filings_over_time.hpp"
#include "analytics/summary_stats.hpp"
#include "analytics/top_lists.hpp"
#include "core/console.hpp"
#include "core/utc_time.hpp"

namespace analytics {

std::string bundle_cache_key(const AnalyticsFilters& filters, const std::string& today) {
  // The same filter on a new UTC day gives a different key and so a fresh bundle; the previous
  // day's entry stays until its hours run out.
  return generate_generic_cache_key("analytics:bundle", core::Json::array({filters.to_json(), today}));
}

namespace {

constexpr std::int32_t kTopListLength = 10;

// Moves a part's value into `out`; false (with the error kept) when it failed.
template <class T>
bool take(Outcome<T> part, T& out, std::string& error) {
  // The failed part's text is moved out for compute to return.
  if (!part) {
    error = std::move(part.error());
    return false;
  }
  out = std::move(*part);
  return true;
}

Outcome<AnalyticsBundle> compute(const Sources& sources, const AnalyticsFilters& filters) {
  AnalyticsBundle b;
  std::string error;
  // Because && stops at the first false, the parts after a failure are never called, while those
  // before it have already written their own entries.
  const bool done = take(get_summary_stats(sources, filters), b.summary, error) &&
                    take(get_category_counts(sources, kByType, filters), b.by_type, error) &&
                    take(get_category_counts(sources, kByCounty, filters), b.by_county, error) &&
                    take(get_category_counts(sources, kByCourt, filters), b.by_court, error) &&
                    take(get_filings_over_time_v2(sources, filters, std::string("week"), true), b.over_time, error) &&
                    take(get_top_charges(sources, filters, kTopListLength), b.top_charges, error) &&
                    take(get_top_plaintiffs(sources, filters, kTopListLength, std::nullopt), b.top_plaintiffs, error) &&
                    take(get_category_counts(sources, kCaseStatus, filters), b.case_status, error);
  if (!done) return std::unexpected(error);
  // Set only after every part succeeds and stored with the bundle, so a cache hit returns the time
  // of the original computation.
  b.generated_at = core::now_rfc3339();
  return b;
}

void print_bundle_line(std::string_view what, const std::string& key) {
  core::print_line("[analytics] Global bundle cache " + std::string(what) + " for key: " + key);
}

}  // namespace

Outcome<AnalyticsBundle> get_dashboard_bundle(const db::AppDatabase& app, const leads::LeadsDatabase& leads_db,
                                              const AnalyticsFilters& filters, bool force_refresh) {
  // The date is taken once per call, so the lookup and the write use the same key.
  const std::string key = bundle_cache_key(filters, core::utc_date(std::chrono::system_clock::now()));
  if (!force_refresh)
    if (auto hit = cached_value<AnalyticsBundle>(app, key)) {
      print_bundle_line("hit", key);
      return std::move(*hit);
    }
  print_bundle_line("miss or force refresh", key);
  // A forced bundle ("Refresh Data") recomputes its parts too, so its time is true of them.
  auto bundle = compute(Sources{app, leads_db, force_refresh}, filters);
  // A failed bundle is not written, so the next call tries every part again.
  if (bundle) store_value(app, key, *bundle);
  return bundle;
}

}  // namespace analytics
