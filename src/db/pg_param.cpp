/*
 * Builds the numeric statement parameters: each constructor records its PostgreSQL type OID and
 * writes the value in the text form the server parses.
 */
#include "db/pg_param.hpp"

#include <fmt/format.h>

#include <cmath>

namespace db {

Param::Param(std::int32_t value) : type_(kInt4), value_(std::to_string(value)) {}

Param::Param(std::int64_t value) : type_(kInt8), value_(std::to_string(value)) {}

Param::Param(double value) : type_(kFloat8) {
  // NaN and the infinities take the server's own float8 spellings; any other value is written by
  // fmt's "{}", the shortest text that reads back as the same double.
  if (std::isnan(value)) value_ = "NaN";
  else if (std::isinf(value)) value_ = value > 0 ? "Infinity" : "-Infinity";
  else value_ = fmt::format("{}", value);
}

}  // namespace db
