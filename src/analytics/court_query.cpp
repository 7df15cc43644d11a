#include "analytics/court_query.hpp"

#include "db/placeholders.hpp"

namespace analytics {

Statement statement_with(const std::string& sql, const FilterClause& clause, db::Params extra) {
  db::Params params = clause.bind();
  for (auto& p : extra) params.push_back(std::move(p));
  return {db::convert_placeholders(sql), std::move(params)};
}

// Rows of (label or NULL, count) as points, "Unknown" for no label.
Outcome<std::vector<ChartDataPoint>> fetch_points(const leads::LeadsDatabase& leads_db, const Statement& statement) {
  return fetch_rows(leads_db, statement, [](db::Row& r) {
    return std::optional<ChartDataPoint>(ChartDataPoint{r.opt_text(0).value_or("Unknown"), r.i64(1)});
  });
}

}  // namespace analytics
