#include "support/table_rows.hpp"

#include <algorithm>
#include <iterator>

namespace testing_support {

std::vector<TableRow> table_rows(TestDatabase& db, const std::set<std::string>& skipped) {
  const db::PgResult tables = db.exec(
      "SELECT table_name FROM information_schema.tables"
      " WHERE table_schema = 'public' AND table_type = 'BASE TABLE' ORDER BY table_name");
  std::string query;
  for (int i = 0; i < tables.rows(); ++i) {
    const std::string name(tables.raw(i, 0));
    if (skipped.contains(name)) continue;
    if (!query.empty()) query += " UNION ALL ";
    query += "SELECT '" + name + "', row_to_json(t)::text FROM \"" + name + "\" t";
  }
  std::vector<TableRow> rows;
  if (query.empty()) return rows;
  const db::PgResult result = db.exec(query);
  rows.reserve(static_cast<std::size_t>(result.rows()));
  for (int i = 0; i < result.rows(); ++i) rows.push_back({std::string(result.raw(i, 0)), std::string(result.raw(i, 1))});
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string row_changes(const std::vector<TableRow>& before, const std::vector<TableRow>& after, std::size_t limit) {
  std::vector<TableRow> gone, added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  std::string out;
  std::size_t shown = 0;
  for (const auto& [sign, list] : {std::pair{'-', &gone}, std::pair{'+', &added}})
    for (const auto& r : *list) {
      if (shown++ == limit) return out + "...\n";
      out += std::string(1, sign) + " " + r.table + " " + r.row + "\n";
    }
  return out;
}

}  // namespace testing_support
