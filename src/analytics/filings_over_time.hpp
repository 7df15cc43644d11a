// Filing activity over time: the series by day, ISO week or month (in total or per case
// type), the plain monthly series and the case types present. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/cached.hpp"
#include "analytics/court_query.hpp"
#include "analytics/filters.hpp"

namespace analytics {

// The TO_CHAR pattern of a granularity: "day" and "month" exactly, else ISO weeks
// ('IYYY-"W"IW': the ISO year with its week, so 30 December 2024 is 2025-W01).
std::string_view bucket_pattern(const std::optional<std::string>& granularity);

Statement filings_over_time_statement(const AnalyticsFilters& filters, const std::optional<std::string>& granularity,
                                      bool by_case_type);
Statement monthly_filings_statement(const AnalyticsFilters& filters);
Statement case_types_statement(const AnalyticsFilters& filters);

// Points in label order and, within one label, case type order (no case type last). The
// cache key takes the granularity as given, before the week default.
Outcome<std::vector<TimeSeriesPointV2>> get_filings_over_time_v2(const Sources& sources,
                                                                 const AnalyticsFilters& filters,
                                                                 const std::optional<std::string>& granularity,
                                                                 bool by_case_type);
Outcome<std::vector<TimeSeriesPoint>> get_monthly_filings(const Sources& sources, const AnalyticsFilters& filters);
// The distinct non-null case types of the filtered leads, sorted.
Outcome<std::vector<std::string>> get_case_types(const Sources& sources, const AnalyticsFilters& filters);

}  // namespace analytics
