// Every row of every table of a test database as JSON text, for tests that show a call left
// the database as it was (or changed only rows it may change). One test thread uses it.
#pragma once

#include <compare>
#include <set>
#include <string>
#include <vector>

#include "support/test_database.hpp"

namespace testing_support {

struct TableRow {
  std::string table;
  std::string row;  // row_to_json of the row
  auto operator<=>(const TableRow&) const = default;
};

// The rows of every base table of the public schema but `skipped`, sorted.
std::vector<TableRow> table_rows(TestDatabase& db, const std::set<std::string>& skipped = {});

// What differs between two sorted snapshots, as lines "- table row" and "+ table row"
// (at most `limit` of them); empty when they are equal.
std::string row_changes(const std::vector<TableRow>& before, const std::vector<TableRow>& after,
                        std::size_t limit = 10);

}  // namespace testing_support
