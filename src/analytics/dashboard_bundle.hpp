// Every chart of the Analytics page at once: the summary, the counts by type, county, court
// and status, the weekly series per case type and the top ten charges and plaintiffs, with
// the time it was computed. Safe from any thread; its parts run one after another.
#pragma once

#include <string>

#include "analytics/cached.hpp"
#include "analytics/filters.hpp"

namespace analytics {

// The bundle's cache key: the filter and the UTC date `today`, as its summary's.
std::string bundle_cache_key(const AnalyticsFilters& filters, const std::string& today);

// The bundle from its own entry unless `force_refresh`; otherwise every part from its own
// entry and the bundle written anew, or, with `force_refresh`, every part computed and
// written anew too. Prints "[analytics] Global bundle cache hit for key: <key>" or
// "... cache miss or force refresh for key: <key>". The first failing part fails the
// bundle with its text; the parts before it stay cached, the bundle is not.
Outcome<AnalyticsBundle> get_dashboard_bundle(const db::AppDatabase& app, const leads::LeadsDatabase& leads_db,
                                              const AnalyticsFilters& filters, bool force_refresh);

}  // namespace analytics
