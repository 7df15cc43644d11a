/*
 * Builds and runs the grouped count behind each category chart and caches the points under the
 * category's prefix and the filter.
 */
#include "analytics/category_counts.hpp"

#include <fmt/format.h>

#include "analytics/cache_key.hpp"

namespace analytics {

Statement category_count_statement(const Category& category, const AnalyticsFilters& filters) {
  const FilterClause clause = build_filter_clause(filters);
  // The label folds NULL into 'Unknown' but the grouping is on the raw column, so all NULL rows
  // form one group with that label.
  return statement_with(fmt::format("SELECT COALESCE({0}, 'Unknown') as label, COUNT(*) as value\n"
                                    "FROM leads l {1}\n"
                                    "GROUP BY {0} ORDER BY value DESC",
                                    category.column, clause.text),
                        clause);
}

Outcome<std::vector<ChartDataPoint>> get_category_counts(const Sources& sources, const Category& category,
                                                         const AnalyticsFilters& filters) {
  // The key is built from the filter alone; only the prefix keeps the four categories apart.
  const std::string key = generate_generic_cache_key(category.cache_prefix, filters.to_json());
  return cached_or_compute<std::vector<ChartDataPoint>>(
      sources, key, [&] { return fetch_points(sources.leads, category_count_statement(category, filters)); });
}

}  // namespace analytics
