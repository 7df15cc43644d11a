#include "db/pg_result.hpp"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "core/c_locale_numbers.hpp"

namespace db {
namespace {

// Type OIDs of the built-in types that the getters accept.
constexpr unsigned kBool = 16, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
                   kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kNumeric = 1700;

// Only the accepted OIDs have names; for any other, the caller reports the bare number.
const char* type_name(unsigned oid) {
  switch (oid) {
    case kBool: return "BOOL";
    case kName: return "NAME";
    case kInt8: return "INT8";
    case kInt2: return "INT2";
    case kInt4: return "INT4";
    case kText: return "TEXT";
    case kFloat4: return "FLOAT4";
    case kFloat8: return "FLOAT8";
    case kBpchar: return "BPCHAR";
    case kVarchar: return "VARCHAR";
    case kNumeric: return "NUMERIC";
    default: return nullptr;
  }
}

// The whole text must parse. Empty text, trailing characters such as "12x" and out-of-range values
// such as "3000000000" for int32 all give nullopt.
template <class T>
std::optional<T> parse_integer(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The server's spellings for NaN and the infinities are matched first, and everything else goes
// through strtod. The text is copied because strtod needs a terminating NUL, and the end check
// rejects trailing characters.
std::optional<double> parse_double(std::string_view text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  std::string copy(text);
  char* end = nullptr;
  const core::CLocaleNumbers c_locale;
  double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace

// This deleter lets unique_ptr release the libpq result with PQclear when the PgResult is
// destroyed.
void PgResult::Free::operator()(pg_result* r) const { PQclear(r); }

PgResult::PgResult(pg_result* result) : result_(result) {}

int PgResult::rows() const { return PQntuples(result_.get()); }
int PgResult::columns() const { return PQnfields(result_.get()); }
bool PgResult::is_null(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

// The view points into the libpq result, so it stays valid only as long as this PgResult.
std::string_view PgResult::raw(int row, int column) const {
  return {PQgetvalue(result_.get(), row, column),
          static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

unsigned PgResult::column_type(int column) const { return PQftype(result_.get(), column); }

// PQcmdTuples gives an empty string for commands without a row count; that fails to parse and
// yields 0.
std::int64_t PgResult::affected() const {
  return parse_integer<std::int64_t>(PQcmdTuples(result_.get())).value_or(0);
}

// Only the first failure is kept; later ones are ignored, so error() describes the earliest
// problem in the row.
void Row::fail(int column, std::string_view what) {
  if (!error_) error_ = PgError{fmt::format("error occurred while decoding column {}: {}", column, what)};
}

// The checks run in a fixed order: an earlier failure, then bounds, then type, then NULL. Once an
// error is recorded every getter returns nothing, and a NULL in a column of the wrong type is
// reported as a type mismatch. Column numbers in messages are the result's, after the offset is
// added.
std::optional<std::string_view> Row::value(int column, Kind kind, bool nullable) {
  column += first_column_;
  if (error_) return std::nullopt;
  if (column < 0 || column >= result_.columns() || row_ < 0 || row_ >= result_.rows()) {
    fail(column, "no such column");
    return std::nullopt;
  }
  unsigned type = result_.column_type(column);
  bool accepted = false;
  const char* wanted = "";
  switch (kind) {
    case Kind::Text:
      // OID 705 covers untyped literals such as `SELECT 'x'`, which the server returns without a
      // declared type.
      accepted = type == kText || type == kVarchar || type == kBpchar || type == kName || type == kUnknown;
      wanted = "text";
      break;
    case Kind::Int32:
      accepted = type == kInt4 || type == kInt2;
      wanted = "a 32-bit integer";
      break;
    case Kind::Int64:
      // Int64 accepts narrower integer columns because they widen without loss, while Int32
      // rejects INT8.
      accepted = type == kInt8 || type == kInt4 || type == kInt2;
      wanted = "a 64-bit integer";
      break;
    case Kind::Bool:
      accepted = type == kBool;
      wanted = "a boolean";
      break;
    case Kind::Float:
      // NUMERIC text such as "12.50" is parsed by strtod, so precision beyond a double is lost.
      accepted = type == kFloat8 || type == kFloat4 || type == kNumeric;
      wanted = "a floating-point number";
      break;
  }
  if (!accepted) {
    const char* name = type_name(type);
    fail(column, fmt::format("mismatched types; {} is not compatible with SQL type {}", wanted,
                             name ? std::string(name) : fmt::format("with OID {}", type)));
    return std::nullopt;
  }
  if (result_.is_null(row_, column)) {
    if (!nullable) fail(column, "unexpected null; try decoding as an optional");
    return std::nullopt;
  }
  return result_.raw(row_, column);
}

template <class T, class Parse>
std::optional<T> Row::decode(int column, Kind kind, bool nullable, Parse parse, std::string_view what) {
  auto v = value(column, kind, nullable);
  if (!v) return std::nullopt;
  std::optional<T> out = parse(*v);
  if (!out) fail(column, what);
  return out;
}

namespace {
std::optional<std::string> as_text(std::string_view v) { return std::string(v); }
// Any text other than "t" reads as false, so this never fails and its empty message is never used.
std::optional<bool> as_bool(std::string_view v) { return v == "t"; }
}  // namespace

std::optional<std::string> Row::opt_text(int c) { return decode<std::string>(c, Kind::Text, true, as_text, ""); }
// Each required getter returns its type's default (empty, 0, false) on any failure. The caller
// must consult error() to tell a real zero from a failure.
std::string Row::text(int c) { return decode<std::string>(c, Kind::Text, false, as_text, "").value_or(""); }

std::optional<std::int32_t> Row::opt_i32(int c) {
  return decode<std::int32_t>(c, Kind::Int32, true, parse_integer<std::int32_t>, "not a 32-bit integer");
}
std::int32_t Row::i32(int c) {
  return decode<std::int32_t>(c, Kind::Int32, false, parse_integer<std::int32_t>, "not a 32-bit integer").value_or(0);
}

std::optional<std::int64_t> Row::opt_i64(int c) {
  return decode<std::int64_t>(c, Kind::Int64, true, parse_integer<std::int64_t>, "not a 64-bit integer");
}
std::int64_t Row::i64(int c) {
  return decode<std::int64_t>(c, Kind::Int64, false, parse_integer<std::int64_t>, "not a 64-bit integer").value_or(0);
}

std::optional<bool> Row::opt_bool(int c) { return decode<bool>(c, Kind::Bool, true, as_bool, ""); }
bool Row::boolean(int c) { return decode<bool>(c, Kind::Bool, false, as_bool, "").value_or(false); }

std::optional<double> Row::opt_f64(int c) { return decode<double>(c, Kind::Float, true, parse_double, "not a number"); }
double Row::f64(int c) { return decode<double>(c, Kind::Float, false, parse_double, "not a number").value_or(0); }

}  // namespace db
