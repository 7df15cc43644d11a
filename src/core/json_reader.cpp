/*
 * Reads typed values out of parsed JSON and words every failure in one style, "invalid type: ...,
 * expected ..." and its siblings, with describe() naming the value found. Scalar readers return a
 * Result; bounded_text builds a reader that counts UTF-8 characters before handing off to
 * long_text, which refuses NUL. RecordReader reads one record from either an object, looked up by
 * key, or an array, read by field position. Its constructor records an error when the value is
 * neither, and finish() reports that error or an array with more elements than the record has
 * fields.
 */
#include "core/json_reader.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace core::reader {
namespace {

// Quotes a text the way the reader's messages show it: escapes for quotes, backslashes
// and control characters.
std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  // Bytes from 0x80 up are copied as they are, so UTF-8 text stays readable. Example: a, tab, b,
  // quote becomes "a\tb\"".
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\u{{{:x}}}", c);
        else out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A float always shows a decimal point ("587.0"), never an exponent.
std::string float_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // "{}" gives the shortest text that reads back as the same double. Example: 1e20 prints with an
  // exponent, so it is redone fixed, its trailing zeros and point dropped, giving
  // "100000000000000000000" and then ".0".
  std::string s = fmt::format("{}", d);
  if (s.find('e') != std::string::npos) {
    s = fmt::format("{:f}", d);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

// Unsigned JSON numbers are read as uint64 and signed ones as int64, then range-checked against T.
// Example for u8: 300 and -1 are invalid values; 3.0 is neither kind of integer and is an invalid
// type.
template <class T>
Result<T> integer(const Json& value, std::string_view expected) {
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(n);
    return std::unexpected(invalid_value(value, expected));
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (n < 0) return std::unexpected(invalid_value(value, expected));
      if (static_cast<std::uint64_t>(n) > std::numeric_limits<T>::max())
        return std::unexpected(invalid_value(value, expected));
    } else if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) {
      return std::unexpected(invalid_value(value, expected));
    }
    return static_cast<T>(n);
  }
  return std::unexpected(invalid_type(value, expected));
}

}  // namespace

// describe() is the "found" half of every message here; value kinds not listed, such as binary,
// are called "bytes".
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", float_text(value.get<double>()));
    case Json::value_t::string: return "string " + debug_quoted(value.get_ref<const std::string&>());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "bytes";
  }
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

std::string invalid_value(const Json& value, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe(value), expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

// Example: "c" against a and b gives "unknown variant `c`, expected `a` or `b`"; three or more
// names are joined with commas after "one of".
std::string unknown_variant(std::string_view name, const std::vector<std::string_view>& expected) {
  std::vector<std::string> names;
  for (auto e : expected) names.push_back(fmt::format("`{}`", e));
  switch (names.size()) {
    case 0: return fmt::format("unknown variant `{}`, there are no variants", name);
    case 1: return fmt::format("unknown variant `{}`, expected {}", name, names[0]);
    case 2: return fmt::format("unknown variant `{}`, expected {} or {}", name, names[0], names[1]);
    default: return fmt::format("unknown variant `{}`, expected one of {}", name, fmt::join(names, ", "));
  }
}

// No length limit here; only a NUL byte is refused.
Result<std::string> long_text(const Json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  const auto& s = value.get_ref<const std::string&>();
  if (s.find('\0') != std::string::npos)
    return std::unexpected(std::string("invalid value: a string holding a NUL character, expected a string without NUL characters"));
  return s;
}

// Only strings are counted; anything else falls through to long_text, which reports the wrong
// type. Example: "héllo" is six bytes but five characters, since é has one continuation byte.
std::function<Result<std::string>(const Json&)> bounded_text(std::size_t max_chars) {
  return [max_chars](const Json& value) -> Result<std::string> {
    if (value.is_string()) {
      // Characters, not bytes: UTF-8 continuation bytes do not count.
      const auto& s = value.get_ref<const std::string&>();
      std::size_t chars = 0;
      for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
      if (chars > max_chars)
        return std::unexpected(invalid_length(chars, fmt::format("a string of at most {} characters", max_chars)));
    }
    return long_text(value);
  };
}

std::function<Result<std::vector<std::string>>(const Json&)> bounded_text_list(std::size_t max_chars) {
  return [read = bounded_text(max_chars)](const Json& value) { return bounded_list(value, read); };
}

Result<std::string> text(const Json& value) {
  // Built once, on the first call; the initialisation of a function-local static is thread-safe.
  static const auto read = bounded_text(kMaxTextChars);
  return read(value);
}

Result<bool> boolean(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

Result<std::int32_t> i32(const Json& value) { return integer<std::int32_t>(value, "i32"); }
Result<std::int64_t> i64(const Json& value) { return integer<std::int64_t>(value, "i64"); }
Result<std::uint32_t> u32(const Json& value) { return integer<std::uint32_t>(value, "u32"); }
Result<std::uint64_t> u64(const Json& value) { return integer<std::uint64_t>(value, "u64"); }
Result<std::uint8_t> u8(const Json& value) { return integer<std::uint8_t>(value, "u8"); }

Result<double> f64(const Json& value) {
  if (!value.is_number()) return std::unexpected(invalid_type(value, "f64"));
  return value.get<double>();
}

// Accepts "b" or {"b": null}; the result is the name's position in `names`. With names a and b:
// "b" gives 1; {"b": 3} fails as an invalid type expecting unit; a map with two keys fails before
// any name is looked at. The name is checked before its payload.
Result<std::size_t> unit_variant(const Json& value, const std::vector<std::string_view>& names) {
  const Json* data = nullptr;
  std::string name;
  if (value.is_string()) {
    name = value.get<std::string>();
  } else if (value.is_object()) {
    if (value.size() != 1) return std::unexpected(invalid_value(value, "map with a single key"));
    name = value.begin().key();
    data = &value.begin().value();
  } else {
    return std::unexpected(invalid_type(value, "string or map"));
  }
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::unexpected(unknown_variant(name, names));
  if (data && !data->is_null()) return std::unexpected(invalid_type(*data, "unit"));
  return static_cast<std::size_t>(it - names.begin());
}

RecordReader::RecordReader(const Json& value, std::string name, std::size_t field_count)
    : value_(value), name_(std::move(name)), field_count_(field_count) {
  if (!value_.is_object() && !value_.is_array())
    error_ = invalid_type(value_, "struct " + name_);
}

const Json* RecordReader::locate(std::string_view key, std::size_t index) const {
  // Arrays are read by field position and objects by key; a missing element or key gives nullptr
  // either way.
  if (value_.is_array()) return index < value_.size() ? &value_[index] : nullptr;
  auto it = value_.find(key);
  return it == value_.end() ? nullptr : &*it;
}

std::string RecordReader::expected_length() const {
  return fmt::format("struct {} with {} elements", name_, field_count_);
}

// Example: a three-field record read from [1,2,3,4] fails with "invalid length 4, expected fewer
// elements in array".
Result<void> RecordReader::finish() {
  if (error_) return std::unexpected(*error_);
  if (value_.is_array() && value_.size() > field_count_)
    return std::unexpected(invalid_length(value_.size(), "fewer elements in array"));
  return {};
}

// The same shape test as RecordReader's constructor, for a caller that reads nothing else.
Result<void> record_shape(const Json& value, std::string_view record_name) {
  if (value.is_object() || value.is_array()) return {};
  return std::unexpected(invalid_type(value, fmt::format("struct {}", record_name)));
}

}  // namespace core::reader
