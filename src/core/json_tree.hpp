// Builds the value of JSON text from the parser's events (Json::sax_parse) in time linear in
// the text: the library's own builders look every key up among the members before it, so one
// object of 100,000 members took minutes. A key given twice keeps its first place and its last
// value, as there. Nesting past kMaxJsonDepth stops the parse. One parse per builder.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace core {

class TreeBuilder {
 public:
  explicit TreeBuilder(Json& root) : root_(root) {}

  // Told of every key, with the depth of its object (1 for the top level) and whether that
  // object already had it.
  std::function<void(std::size_t depth, const std::string& key, bool repeated)> on_key;

  bool too_deep = false;
  // Why the parser refused the text: its message and the offset it had read to.
  struct Refusal {
    std::string what;
    std::size_t offset = 0;
  };
  std::optional<Refusal> refusal;

  bool null() { return value(Json(nullptr)); }
  bool boolean(bool v) { return value(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
  bool string(Json::string_t& v) { return value(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return value(Json(std::move(v))); }
  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool key(Json::string_t& key);
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  // A syntax error or a number out of range; `offset` is where the parser stopped.
  template <class Exception>
  bool parse_error(std::size_t offset, const std::string&, const Exception& e) {
    refusal = Refusal{e.what(), offset};
    return false;
  }

 private:
  struct Open {
    Json* value;
    std::unordered_map<std::string, std::size_t> positions;  // of the members, once there are many
  };

  bool value(Json v);
  Json* place(Json v);
  bool open(Json::value_t type);
  bool close();

  Json& root_;
  std::vector<Open> open_;
  Json* member_ = nullptr;  // where the innermost object's next value goes
};

}  // namespace core
