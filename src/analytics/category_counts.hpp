// The four bar charts that count the filtered complete leads by one column: case status,
// case type, court office and county, largest count first. Safe from any thread.
#pragma once

#include <string_view>
#include <vector>

#include "analytics/cached.hpp"
#include "analytics/court_query.hpp"
#include "analytics/filters.hpp"

namespace analytics {

struct Category {
  std::string_view cache_prefix;
  std::string_view column;
};

inline constexpr Category kCaseStatus{"analytics:case_status", "l.case_status"};
inline constexpr Category kByType{"analytics:by_type", "l.case_type"};
inline constexpr Category kByCourt{"analytics:by_court", "l.court_office"};
inline constexpr Category kByCounty{"analytics:by_county", "l.county"};

// The grouped count; a NULL value counts under "Unknown".
Statement category_count_statement(const Category& category, const AnalyticsFilters& filters);

// The counts, cached under the category's prefix and the filter.
Outcome<std::vector<ChartDataPoint>> get_category_counts(const Sources& sources, const Category& category,
                                                         const AnalyticsFilters& filters);

}  // namespace analytics
