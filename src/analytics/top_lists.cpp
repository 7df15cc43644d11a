/*
 * Builds the statements behind the two ranked lists and caches their results per filter, limit
 * and, for plaintiffs, case type. Charges are grouped, counted, ordered and cut in SQL. Plaintiffs
 * come back as one count per raw name. merge_plaintiffs normalises those names, drops empty and
 * government ones, sums the counts per normalised name, title-cases the results and ranks them in
 * memory. Both statements take the shared filter through build_filter_clause and its and_form.
 */
#include "analytics/top_lists.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "analytics/cache_key.hpp"
#include "analytics/plaintiff_names.hpp"

namespace analytics {

Statement top_charges_statement(const AnalyticsFilters& filters, std::int32_t limit) {
  // The filter's conditions follow the fixed WHERE through and_form; the limit goes to
  // statement_with along with the clause, for the closing `LIMIT ?`.
  const FilterClause clause = build_filter_clause(filters);
  return statement_with(
      fmt::format("SELECT COALESCE(s.description, s.full_code) as label, COUNT(*) as value\n"
                  "FROM lead_charges lc INNER JOIN statutes s ON lc.statute_id = s.id\n"
                  "INNER JOIN leads l ON lc.lead_id = l.id\n"
                  "WHERE ((s.description IS NOT NULL AND s.description != '') OR "
                  "(s.full_code IS NOT NULL AND s.full_code != '')) {}\n"
                  "GROUP BY COALESCE(s.description, s.full_code) ORDER BY value DESC LIMIT ?",
                  clause.and_form()),
      clause, {std::int64_t{limit}});
}

Statement plaintiff_counts_statement(const AnalyticsFilters& filters, const std::optional<std::string>& case_type) {
  const FilterClause clause = build_filter_clause(filters);
  // An absent case type compares unequal to both texts and takes the IN form.
  const std::string_view type_condition = case_type == "Landlord/Tenant" ? "l.case_type = 'Landlord/Tenant'"
                                          : case_type == "Civil"         ? "l.case_type = 'Civil'"
                                                                         : "l.case_type IN ('Civil', 'Landlord/Tenant')";
  // Organisations use the given name alone; other persons use "given surname", trimmed. A
  // plaintiff id with no matching person yields an empty name, which merge_plaintiffs drops.
  return statement_with(
      fmt::format("SELECT CASE WHEN p.is_organization = TRUE THEN p.given_name\n"
                  "  ELSE TRIM(COALESCE(p.given_name, '') || ' ' || COALESCE(p.surname, '')) END as raw_name,\n"
                  "  COUNT(*) as name_count\n"
                  "FROM leads l LEFT JOIN persons p ON l.plaintiff_id = p.id\n"
                  "WHERE {} AND l.plaintiff_id IS NOT NULL AND l.phase1_status = 'complete' {}\n"
                  "GROUP BY raw_name",
                  type_condition, clause.and_form()),
      clause);
}

Outcome<std::vector<ChartDataPoint>> get_top_charges(const Sources& sources, const AnalyticsFilters& filters,
                                                     std::int32_t limit) {
  const std::string key =
      generate_generic_cache_key("analytics:top_charges", core::Json::array({filters.to_json(), limit}));
  return cached_or_compute<std::vector<ChartDataPoint>>(
      sources, key, [&] { return fetch_points(sources.leads, top_charges_statement(filters, limit)); });
}

namespace {

struct NameCount {
  std::optional<std::string> name;
  std::int64_t count;
};

std::vector<ChartDataPoint> merge_plaintiffs(const std::vector<NameCount>& rows, std::int32_t limit) {
  std::unordered_map<std::string, std::int64_t> totals;
  for (const auto& row : rows) {
    // Null or empty raw names add nothing.
    if (!row.name || row.name->empty()) continue;
    std::string name = normalize_name(*row.name);
    // The validity test runs on the normalised name, so markers are matched after punctuation
    // became spaces.
    if (name.empty() || !is_valid_plaintiff(name)) continue;
    // Example: "Acme LLC" with 3 and "ACME" with 2 both normalise to "ACME" and merge into 5,
    // shown as "Acme".
    totals[std::move(name)] += row.count;
  }
  std::vector<ChartDataPoint> points;
  points.reserve(totals.size());
  for (const auto& [name, total] : totals) points.push_back({title_case(name), total});
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
  // Only a non-negative limit below the count trims; a negative limit keeps every name.
  if (limit >= 0 && static_cast<std::size_t>(limit) < points.size()) points.resize(limit);
  return points;
}

}  // namespace

Outcome<std::vector<ChartDataPoint>> get_top_plaintiffs(const Sources& sources, const AnalyticsFilters& filters,
                                                        std::int32_t limit, const std::optional<std::string>& case_type) {
  const std::string key = generate_generic_cache_key(
      "analytics:top_plaintiffs", core::Json::array({filters.to_json(), limit, core::nullable(case_type)}));
  return cached_or_compute<std::vector<ChartDataPoint>>(sources, key, [&]() -> Outcome<std::vector<ChartDataPoint>> {
    auto rows = fetch_rows(sources.leads, plaintiff_counts_statement(filters, case_type), [](db::Row& r) {
      std::optional<std::string> name = r.opt_text(0);
      return std::optional<NameCount>(NameCount{std::move(name), r.i64(1)});
    });
    // A fetch error is passed on unchanged and nothing is merged.
    if (!rows) return std::unexpected(rows.error());
    return merge_plaintiffs(*rows, limit);
  });
}

}  // namespace analytics
