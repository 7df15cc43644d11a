// JSON conventions of the whole program: records are written as compact objects whose keys
// keep field order, absent optionals are null, non-finite doubles are null.
// Pure functions; safe from any thread.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Keys keep insertion order, so a record writes its fields in declaration order.
using Json = nlohmann::ordered_json;

// Compact text of a value; invalid UTF-8 in strings is replaced, never thrown on.
std::string to_text(const Json& value);

// The deepest nesting of objects and arrays that parsing accepts.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses JSON text. A key given twice keeps its last value. Fails with "invalid JSON" on
// bad text and with "JSON nested deeper than 512 levels" past kMaxJsonDepth.
std::expected<Json, std::string> parse_checked(std::string_view text);
// The same, with nullopt for either failure.
std::optional<Json> parse(std::string_view text);

// For parsers with a callback of their own: feed it every event; once `too_deep` is set the
// callback must discard what follows (return false) and the parse counts as failed.
struct DepthGuard {
  bool too_deep = false;
  bool operator()(int depth, Json::parse_event_t event);
};
std::string too_deep_message();

// Optional values become null when absent; doubles that are not finite become null.
template <class T>
Json nullable(const std::optional<T>& value) {
  if (!value) return nullptr;
  return Json(*value);
}
Json number_or_null(double value);
Json number_or_null(const std::optional<double>& value);

// A list of records, each written by its own `to_json()`; an empty list is [].
template <class Record>
Json json_array(const std::vector<Record>& records) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(records.size());
  for (const auto& record : records) out.push_back(record.to_json());
  return out;
}

// An object built field by field from keys the caller knows to be distinct, with room for
// `expected` fields from the start: each field is appended, where Json's operator[] first
// compares its key with every key before it, and growing a Json object copies every value
// already in it (nested arrays too) instead of moving it.
class Fields {
 public:
  explicit Fields(std::size_t expected) { fields_.reserve(expected); }
  template <class T>
  Fields& add(std::string_view key, T&& value) {
    fields_.Json::object_t::Container::emplace_back(std::string(key), Json(std::forward<T>(value)));
    return *this;
  }
  // The object; the builder is left empty.
  Json done() { return Json(std::move(fields_)); }

 private:
  Json::object_t fields_;
};

// Writes a flattened record's keys into the enclosing object, in their order.
void flatten_into(Json& target, const Json& record);

}  // namespace core
