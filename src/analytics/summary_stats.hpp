// The six headline numbers of recent filing activity over every complete lead (the filter
// does not narrow them): filings of the last 7 days, this month and this year up to
// yesterday, and daily averages of criminal, traffic and civil filings over the last 30
// days. Today is the court-record database's current date. Safe from any thread.
#pragma once

#include <string>

#include "analytics/cached.hpp"
#include "analytics/court_query.hpp"
#include "analytics/filters.hpp"

namespace analytics {

extern const std::string_view kSummaryStatsSql;

// The cache key: the filter and the UTC date `today` ("yyyy-MM-dd"), so that numbers
// relative to today are computed again the next day.
std::string summary_cache_key(const AnalyticsFilters& filters, const std::string& today);

// Cached under summary_cache_key with today's UTC date.
Outcome<SummaryStats> get_summary_stats(const Sources& sources, const AnalyticsFilters& filters);

}  // namespace analytics
