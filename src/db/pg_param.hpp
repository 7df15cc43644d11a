// One statement parameter for a numbered placeholder ($1, $2, ..): its text form and the
// PostgreSQL type it is sent as (or NULL). Statements take them as an array, in order.
// Plain values; safe to copy anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Param {
 public:
  // NULL of a type the server infers from the statement.
  Param(std::nullptr_t) {}
  Param(std::string value) : type_(kText), value_(std::move(value)) {}
  Param(std::string_view value) : Param(std::string(value)) {}
  Param(const char* value) : Param(std::string(value)) {}
  Param(std::int32_t value);
  Param(std::int64_t value);
  Param(bool value) : type_(kBool), value_(value ? "t" : "f") {}
  Param(double value);
  // Empty gives NULL of T's type.
  template <class T>
  Param(const std::optional<T>& value) : Param(value ? Param(*value) : Param::null_of(T{})) {}

  // A text form that the server reads as the type the statement gives the placeholder, as
  // it reads a quoted literal: "{1,2}" for `CAST($1 AS INTEGER[])` becomes one array value
  // when the statement is planned, not a text converted again for every row.
  static Param untyped(std::string value) {
    Param p(std::move(value));
    p.type_ = 0;
    return p;
  }

  // The type's OID, 0 when the server infers it.
  unsigned type() const { return type_; }
  // The text form, or nullopt for NULL.
  const std::optional<std::string>& value() const { return value_; }

 private:
  static constexpr unsigned kBool = 16, kInt8 = 20, kInt4 = 23, kText = 25, kFloat8 = 701;
  template <class T>
  static Param null_of(const T& sample) {
    Param p(sample);
    p.value_.reset();
    return p;
  }

  unsigned type_ = 0;
  std::optional<std::string> value_;
};

using Params = std::vector<Param>;

}  // namespace db
