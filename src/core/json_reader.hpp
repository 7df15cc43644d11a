// Typed reading of JSON values that the interface sends, with the reader's error texts
// ("invalid type: string \"x\", expected i64", "missing field `key`", ...).
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace core::reader {

template <class T>
using Result = std::expected<T, std::string>;

// How a value is named in an error text: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"a\"", "sequence", "map".
std::string describe(const Json& value);

std::string invalid_type(const Json& value, std::string_view expected);
std::string invalid_value(const Json& value, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view key);
std::string unknown_variant(std::string_view name, const std::vector<std::string_view>& expected);

// Texts never hold a NUL character (the databases and the C interfaces would cut them
// there). `text` takes at most kMaxTextChars characters; `long_text` has no bound (file
// contents); `bounded_text(n)` reads a text of at most n characters.
inline constexpr std::size_t kMaxTextChars = 100'000;
Result<std::string> text(const Json& value);
Result<std::string> long_text(const Json& value);
std::function<Result<std::string>(const Json&)> bounded_text(std::size_t max_chars);
// A list whose texts are read by bounded_text(max_chars).
std::function<Result<std::vector<std::string>>(const Json&)> bounded_text_list(std::size_t max_chars);

Result<bool> boolean(const Json& value);
Result<std::int32_t> i32(const Json& value);
Result<std::int64_t> i64(const Json& value);
Result<std::uint32_t> u32(const Json& value);
Result<std::uint64_t> u64(const Json& value);
Result<std::uint8_t> u8(const Json& value);
Result<double> f64(const Json& value);

// A variant without data of an enumeration, given as its name or as an object whose single
// key is the name and whose value is null. Gives the name's index in `names`.
Result<std::size_t> unit_variant(const Json& value, const std::vector<std::string_view>& names);

// Null gives nullopt; anything else is read by `read`.
template <class F>
auto optional(const Json& value, F read) -> Result<std::optional<typename decltype(read(value))::value_type>> {
  using T = typename decltype(read(value))::value_type;
  if (value.is_null()) return std::optional<T>{};
  auto item = read(value);
  if (!item) return std::unexpected(item.error());
  return std::optional<T>{std::move(*item)};
}

// A JSON array whose every element is read by `read`.
template <class F>
auto list(const Json& value, F read) -> Result<std::vector<typename decltype(read(value))::value_type>> {
  using T = typename decltype(read(value))::value_type;
  if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
  std::vector<T> out;
  out.reserve(value.size());
  for (const auto& element : value) {
    auto item = read(element);
    if (!item) return std::unexpected(item.error());
    out.push_back(std::move(*item));
  }
  return out;
}

// Lists of ids and filter values: each item becomes part of a statement, so they hold at most
// kMaxListItems (a byte list, a file's content, has no such bound).
inline constexpr std::size_t kMaxListItems = 100'000;
template <class F>
auto bounded_list(const Json& value, F read) -> decltype(list(value, read)) {
  if (value.is_array() && value.size() > kMaxListItems)
    return std::unexpected(
        invalid_length(value.size(), "a sequence of at most " + std::to_string(kMaxListItems) + " items"));
  return list(value, read);
}

inline Result<std::vector<std::string>> text_list(const Json& v) { return bounded_list(v, text); }
inline Result<std::vector<std::int64_t>> i64_list(const Json& v) { return bounded_list(v, i64); }
inline Result<std::vector<std::uint8_t>> byte_list(const Json& v) { return list(v, u8); }

// Reads a record sent either as an object (by key; other keys ignored) or as an array of
// its fields in declaration order. Fields must be read in declaration order; the first
// failure is kept and later reads are skipped.
//
//   RecordReader r(value, "EmailSettings", 13);
//   r.required("provider", s.provider, read_provider);
//   r.optional("smtp_host", s.smtp_host, reader::text);
//   r.defaulted("counties", f.counties, reader::text_list);
//   if (auto done = r.finish(); !done) return std::unexpected(done.error());
class RecordReader {
 public:
  RecordReader(const Json& value, std::string name, std::size_t field_count);

  // Must be present (null only if `read` takes it).
  template <class T, class F>
  void required(std::string_view key, T& out, F read) {
    field(key, out, read, Absent::Missing);
  }
  // Absent or null gives nullopt; in the array form the position must exist.
  template <class T, class F>
  void optional(std::string_view key, std::optional<T>& out, F read) {
    field(key, out, [&](const Json& v) { return reader::optional(v, read); }, Absent::LengthError);
  }
  // Absent (a missing key or a position past the end) keeps `out` as it is.
  template <class T, class F>
  void defaulted(std::string_view key, T& out, F read) {
    field(key, out, read, Absent::KeepDefault);
  }
  // A missing object key keeps `out` as it is (so null and absence can differ); in the array
  // form the position must exist.
  template <class T, class F>
  void present(std::string_view key, T& out, F read) {
    field(key, out, read, Absent::KeepInObject);
  }

  // The first error, or success once every field was read (checks extra array elements).
  Result<void> finish();

 private:
  enum class Absent { Missing, LengthError, KeepDefault, KeepInObject };

  template <class T, class F>
  void field(std::string_view key, T& out, F read, Absent absent) {
    const std::size_t index = next_++;
    if (error_) return;
    const Json* item = locate(key, index);
    if (!item) {
      // Missing object keys of optional fields read as absent; missing array
      // positions of optional fields are a length error.
      if (absent == Absent::KeepDefault) return;
      if (absent == Absent::LengthError && value_.is_object()) {
        if constexpr (requires { out = std::nullopt; }) out = std::nullopt;
        return;
      }
      if (absent == Absent::KeepInObject && value_.is_object()) return;
      error_ = value_.is_array() ? invalid_length(index, expected_length())
                                 : missing_field(key);
      return;
    }
    auto result = read(*item);
    if (!result) {
      error_ = result.error();
      return;
    }
    out = std::move(*result);
  }

  const Json* locate(std::string_view key, std::size_t index) const;
  std::string expected_length() const;

  const Json& value_;
  std::string name_;
  std::size_t field_count_;
  std::size_t next_ = 0;
  std::optional<std::string> error_;
};

// Accepts an object or an array where a record is expected; for records whose own reader
// does not exist (yet) this is the whole check.
Result<void> record_shape(const Json& value, std::string_view record_name);

}  // namespace core::reader
