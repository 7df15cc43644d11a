/*
 * Computes the dashboard's six headline numbers with a single aggregate statement over complete
 * leads and caches them per filter and UTC day. get_summary_stats builds the key and hands compute
 * to cached_or_compute. compute runs kSummaryStatsSql through query_court_dates, so a filing date
 * that is not a date leaves its record out instead of failing the statement. The daily averages
 * divide a 30-day count by a fixed 30.0: 45 criminal filings give 1.5.
 */
#include "analytics/summary_stats.hpp"

#include "analytics/cache_key.hpp"
#include "analytics/readable_dates.hpp"
#include "core/utc_time.hpp"

namespace analytics {

// Every window ends with yesterday: today's filings are still coming in.
const std::string_view kSummaryStatsSql = R"SQL(SELECT
  COALESCE(SUM(CASE WHEN CAST(filing_date AS DATE) >= CURRENT_DATE - INTERVAL '7 days'
                     AND CAST(filing_date AS DATE) < CURRENT_DATE THEN 1 ELSE 0 END), 0) AS cases_filed_this_week,
  COALESCE(SUM(CASE WHEN CAST(filing_date AS DATE) >= DATE_TRUNC('month', CURRENT_DATE)
                     AND CAST(filing_date AS DATE) < CURRENT_DATE THEN 1 ELSE 0 END), 0) AS cases_filed_this_month,
  COALESCE(SUM(CASE WHEN CAST(filing_date AS DATE) >= DATE_TRUNC('year', CURRENT_DATE)
                     AND CAST(filing_date AS DATE) < CURRENT_DATE THEN 1 ELSE 0 END), 0) AS cases_filed_this_year,
  CAST(COALESCE(SUM(CASE WHEN case_type = 'Criminal' AND CAST(filing_date AS DATE) >= CURRENT_DATE - INTERVAL '30 days'
                     AND CAST(filing_date AS DATE) < CURRENT_DATE THEN 1 ELSE 0 END), 0) AS DOUBLE PRECISION) / 30.0
    AS avg_daily_criminal,
  CAST(COALESCE(SUM(CASE WHEN case_type = 'Traffic' AND CAST(filing_date AS DATE) >= CURRENT_DATE - INTERVAL '30 days'
                     AND CAST(filing_date AS DATE) < CURRENT_DATE THEN 1 ELSE 0 END), 0) AS DOUBLE PRECISION) / 30.0
    AS avg_daily_traffic,
  CAST(COALESCE(SUM(CASE WHEN case_type = 'Civil' AND CAST(filing_date AS DATE) >= CURRENT_DATE - INTERVAL '30 days'
                     AND CAST(filing_date AS DATE) < CURRENT_DATE THEN 1 ELSE 0 END), 0) AS DOUBLE PRECISION) / 30.0
    AS avg_daily_civil
FROM leads WHERE phase1_status = 'complete')SQL";

std::string summary_cache_key(const AnalyticsFilters& filters, const std::string& today) {
  // The key is the array [filter JSON, today]. The statement ignores the filter, so each distinct
  // filter still stores its own copy of the same numbers.
  return generate_generic_cache_key("analytics:summary", core::Json::array({filters.to_json(), today}));
}

namespace {

Outcome<SummaryStats> compute(const leads::LeadsDatabase& leads_db) {
  auto result = query_court_dates(leads_db, kSummaryStatsSql);
  // Only the database message is kept as the error.
  if (!result) return std::unexpected(result.error().message);
  SummaryStats s;
  // An empty result leaves all six numbers at zero rather than failing.
  if (result->rows() == 0) return s;
  // A column that does not decode reads as 0 rather than failing the numbers, so the row's
  // decoding errors are not looked at.
  db::Row r(*result, 0);
  s.cases_filed_this_week = r.opt_i64(0).value_or(0);
  s.cases_filed_this_month = r.opt_i64(1).value_or(0);
  s.cases_filed_this_year = r.opt_i64(2).value_or(0);
  s.avg_daily_criminal = r.opt_f64(3).value_or(0);
  s.avg_daily_traffic = r.opt_f64(4).value_or(0);
  s.avg_daily_civil = r.opt_f64(5).value_or(0);
  return s;
}

}  // namespace

Outcome<SummaryStats> get_summary_stats(const Sources& sources, const AnalyticsFilters& filters) {
  // The key's date changes at UTC midnight, while the statement measures against the database's
  // CURRENT_DATE.
  const std::string key = summary_cache_key(filters, core::utc_date(std::chrono::system_clock::now()));
  // The filter reaches the key only; compute reads nothing but the leads database.
  return cached_or_compute<SummaryStats>(sources, key, [&] { return compute(sources.leads); });
}

}  // namespace analytics
