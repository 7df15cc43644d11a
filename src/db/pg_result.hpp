// The rows of one executed statement, and typed reading of one row by column position.
// A PgResult owns its libpq result and may be moved, not copied; a Row reads a result it
// does not own. Neither is shared between threads while in use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/pg_error.hpp"

struct pg_result;

namespace db {

class PgResult {
 public:
  explicit PgResult(pg_result* result);

  int rows() const;
  int columns() const;
  bool is_null(int row, int column) const;
  std::string_view raw(int row, int column) const;
  unsigned column_type(int column) const;
  // Rows the statement changed (UPDATE, DELETE, INSERT); 0 when the server gives none.
  std::int64_t affected() const;

 private:
  struct Free {
    void operator()(pg_result* r) const;
  };
  std::unique_ptr<pg_result, Free> result_;
};

// Reads the columns of one row in text form. A NULL in a required column, a column of
// another type than the one read or a value that does not decode gives a default value and
// keeps the first such failure in error(): check it once after reading the row.
//
//   Row r(result, 0);
//   Tenant t{.id = r.text(0), .address = r.opt_text(2)};
//   if (r.error()) return std::unexpected(...);
class Row {
 public:
  Row(const PgResult& result, int row) : result_(result), row_(row) {}
  // Column 0 is the result's column `first_column`: one row read as two records.
  Row(const PgResult& result, int row, int first_column) : result_(result), row_(row), first_column_(first_column) {}

  std::string text(int column);
  std::optional<std::string> opt_text(int column);
  std::int32_t i32(int column);
  std::optional<std::int32_t> opt_i32(int column);
  std::int64_t i64(int column);
  std::optional<std::int64_t> opt_i64(int column);
  bool boolean(int column);
  std::optional<bool> opt_bool(int column);
  double f64(int column);
  std::optional<double> opt_f64(int column);

  const std::optional<PgError>& error() const { return error_; }

 private:
  enum class Kind { Text, Int32, Int64, Bool, Float };
  // The raw text of a non-NULL value of an accepted type, else nullopt (and the failure noted).
  std::optional<std::string_view> value(int column, Kind kind, bool nullable);
  template <class T, class Parse>
  std::optional<T> decode(int column, Kind kind, bool nullable, Parse parse, std::string_view what);
  void fail(int column, std::string_view what);

  const PgResult& result_;
  int row_;
  int first_column_ = 0;
  std::optional<PgError> error_;
};

}  // namespace db
