/*
 * Builds the statements for the filing-date series and the list of case types, then runs each
 * through the cache. Every statement keeps only leads with a filing date and adds the filter's
 * conditions after that with AND. Buckets come from TO_CHAR on the filing date cast to DATE, and
 * rows whose label is NULL or empty are dropped on reading. Each result has its own cache prefix.
 */
#include "analytics/filings_over_time.hpp"

#include <fmt/format.h>

#include "analytics/cache_key.hpp"

namespace analytics {

std::string_view bucket_pattern(const std::optional<std::string>& granularity) {
  // The match is exact: "Day", "weekly" or nullopt all fall through to ISO weeks.
  if (granularity == "day") return "YYYY-MM-DD";
  if (granularity == "month") return "YYYY-MM";
  return "IYYY-\"W\"IW";
}

Statement filings_over_time_statement(const AnalyticsFilters& filters, const std::optional<std::string>& granularity,
                                      bool by_case_type) {
  const FilterClause clause = build_filter_clause(filters);
  // A filing on 2024-03-05 gives "2024-03-05" by day, "2024-03" by month and "2024-W10" by week.
  const std::string bucket = fmt::format("TO_CHAR(CAST(l.filing_date AS DATE), '{}')", bucket_pattern(granularity));
  // Without grouping by type a NULL case_type column is still selected, so both forms have three
  // columns and the ORDER BY on case_type stays valid.
  const std::string select = by_case_type ? fmt::format("{} as date, COUNT(*) as value, l.case_type", bucket)
                                          : fmt::format("{} as date, COUNT(*) as value, NULL as case_type", bucket);
  // Grouping repeats the selected expression, giving one row per bucket, or per bucket and case
  // type.
  const std::string group = by_case_type ? fmt::format("GROUP BY {}, l.case_type", bucket) : "GROUP BY " + bucket;
  // The filter's conditions follow "filing_date IS NOT NULL" through and_form rather than opening
  // a WHERE of their own.
  return statement_with(fmt::format("SELECT {} FROM leads l WHERE l.filing_date IS NOT NULL {}\n{}\n"
                                    "ORDER BY date ASC, case_type ASC",
                                    select, clause.and_form(), group),
                        clause);
}

Statement monthly_filings_statement(const AnalyticsFilters& filters) {
  const FilterClause clause = build_filter_clause(filters);
  // The same monthly buckets as the series with "month" and no case type, but only two columns and
  // its own cache prefix.
  return statement_with(
      fmt::format("SELECT TO_CHAR(CAST(l.filing_date AS DATE), 'YYYY-MM') as date, COUNT(*) as value\n"
                  "FROM leads l WHERE l.filing_date IS NOT NULL {}\n"
                  "GROUP BY TO_CHAR(CAST(l.filing_date AS DATE), 'YYYY-MM') ORDER BY date ASC",
                  clause.and_form()),
      clause);
}

Statement case_types_statement(const AnalyticsFilters& filters) {
  const FilterClause clause = build_filter_clause(filters);
  // Leads without a filing date are excluded here too, so the list matches the types that can
  // appear in the series.
  return statement_with(fmt::format("SELECT DISTINCT l.case_type FROM leads l\n"
                                    "WHERE l.filing_date IS NOT NULL AND l.case_type IS NOT NULL {}\n"
                                    "ORDER BY l.case_type ASC",
                                    clause.and_form()),
                        clause);
}

namespace {

// A bucket's label, or nullopt for a NULL or empty one (such rows are left out).
std::optional<std::string> label_of(db::Row& r) {
  auto date = r.opt_text(0);
  // Such rows are skipped by returning nullopt, which fetch_rows takes as "leave out".
  if (!date || date->empty()) return std::nullopt;
  return date;
}

}  // namespace

Outcome<std::vector<TimeSeriesPointV2>> get_filings_over_time_v2(const Sources& sources,
                                                                 const AnalyticsFilters& filters,
                                                                 const std::optional<std::string>& granularity,
                                                                 bool by_case_type) {
  // The granularity goes into the key as given, so an absent one and "week" are cached as two
  // entries with the same points.
  const std::string key =
      generate_generic_cache_key("analytics:v2", core::Json::array({filters.to_json(), core::nullable(granularity), by_case_type}));
  return cached_or_compute<std::vector<TimeSeriesPointV2>>(sources, key, [&] {
    return fetch_rows(sources.leads, filings_over_time_statement(filters, granularity, by_case_type),
                      [](db::Row& r) -> std::optional<TimeSeriesPointV2> {
                        auto date = label_of(r);
                        if (!date) return std::nullopt;
                        std::int64_t value = r.i64(1);
                        // The third column is NULL when not grouped by type, which becomes an
                        // absent case type.
                        return TimeSeriesPointV2{std::move(*date), value, r.opt_text(2)};
                      });
  });
}

Outcome<std::vector<TimeSeriesPoint>> get_monthly_filings(const Sources& sources, const AnalyticsFilters& filters) {
  // Its prefix keeps it apart from the series, though both use the same filter JSON.
  const std::string key = generate_generic_cache_key("analytics:over_time", filters.to_json());
  return cached_or_compute<std::vector<TimeSeriesPoint>>(sources, key, [&] {
    return fetch_rows(sources.leads, monthly_filings_statement(filters), [](db::Row& r) -> std::optional<TimeSeriesPoint> {
      auto date = label_of(r);
      if (!date) return std::nullopt;
      return TimeSeriesPoint{std::move(*date), r.i64(1)};
    });
  });
}

Outcome<std::vector<std::string>> get_case_types(const Sources& sources, const AnalyticsFilters& filters) {
  const std::string key = generate_generic_cache_key("analytics:case_types", filters.to_json());
  return cached_or_compute<std::vector<std::string>>(sources, key, [&] {
    // opt_text already returns an optional, so it serves as the reader directly; a NULL type would
    // be skipped, though the statement excludes them.
    return fetch_rows(sources.leads, case_types_statement(filters), [](db::Row& r) { return r.opt_text(0); });
  });
}

}  // namespace analytics
