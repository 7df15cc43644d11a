// The paged, searchable lists of the developer console: 50 rows from offset 0 unless asked
// otherwise, an optional search matched with LIKE against "%" + the lower-cased text + "%"
// (its own "%" and "_" act as wildcards), the count of all matches beside the page. The
// search text is always a bound parameter. Safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/app_database.hpp"
#include "dev/store_support.hpp"

namespace dev {

struct ListQuery {
  std::int32_t limit = 50;
  std::int32_t offset = 0;
  std::optional<std::string> pattern;  // the LIKE pattern of the search; empty: no search
};

// The defaults for absent values; an empty search text still searches (and matches all).
ListQuery list_query(std::optional<std::int32_t> limit, std::optional<std::int32_t> offset,
                     const std::optional<std::string>& search);

// The statements of one list. `count_where` and `page_where` test the pattern as $1.
struct ListStatements {
  std::string_view count;  // "SELECT COUNT(*) FROM ..."
  std::string_view count_where;
  std::string_view page;  // the row columns and FROM clause
  std::string_view page_where;
  std::string_view order;  // "ORDER BY ..."
};

// The count of all matches, then the page of rows read by `read(Row&) -> T`. The database
// refuses a negative limit or offset in the page statement.
template <class Read>
auto list_page(const db::AppDatabase& db, const ListQuery& query, const ListStatements& sql, Read read)
    -> DbResult<std::pair<std::vector<decltype(read(std::declval<db::Row&>()))>, std::int64_t>> {
  const bool search = query.pattern.has_value();
  db::Params params;
  if (search) params.emplace_back(*query.pattern);
  const std::string where = search ? " WHERE " : "";
  auto total = db.query_one(std::string(sql.count) + where + std::string(search ? sql.count_where : ""), params,
                            [](db::Row& r) { return r.i64(0); });
  if (!total) return std::unexpected(total.error());
  const std::size_t next = params.size() + 1;
  params.emplace_back(query.limit);
  params.emplace_back(query.offset);
  const std::string statement = std::string(sql.page) + where + std::string(search ? sql.page_where : "") + " " +
                                std::string(sql.order) + " LIMIT $" + std::to_string(next) + " OFFSET $" +
                                std::to_string(next + 1);
  auto rows = db::AppDatabase::all_rows(db.query(statement, params), read);
  if (!rows) return std::unexpected(rows.error());
  return std::pair{std::move(*rows), total->value_or(0)};
}

}  // namespace dev
