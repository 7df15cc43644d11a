// Runs one analytics statement on the court-record database and reads its rows. Safe from
// any thread (the database's pool synchronises).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/cached.hpp"
#include "analytics/filters.hpp"
#include "analytics/readable_dates.hpp"
#include "db/pg_result.hpp"
#include "leads/lead_page.hpp"

namespace analytics {

using leads::Statement;

// `sql`, written with numbered `?` (the clause's first, then `extra` ones), renumbered to
// $1 .. $n, with the clause's values and then `extra` as its parameters.
Statement statement_with(const std::string& sql, const FilterClause& clause, db::Params extra = {});

// Every row of `statement` read by `read(Row&) -> std::optional<T>` (nullopt skips the row).
// A failed statement, or a row that does not decode, gives the client's message alone; court
// records whose filing date is no date are left out (query_court_dates).
template <class Read>
auto fetch_rows(const leads::LeadsDatabase& leads_db, const Statement& statement, Read read)
    -> Outcome<std::vector<typename decltype(read(std::declval<db::Row&>()))::value_type>> {
  using T = typename decltype(read(std::declval<db::Row&>()))::value_type;
  auto result = query_court_dates(leads_db, statement.sql, statement.params);
  if (!result) return std::unexpected(result.error().message);
  std::vector<T> out;
  out.reserve(result->rows());
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    auto value = read(row);
    if (row.error()) return std::unexpected(row.error()->message);
    if (value) out.push_back(std::move(*value));
  }
  return out;
}

// Rows of (label or NULL, count) as chart points, "Unknown" for a NULL label.
Outcome<std::vector<ChartDataPoint>> fetch_points(const leads::LeadsDatabase& leads_db, const Statement& statement);

}  // namespace analytics
