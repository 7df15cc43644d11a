#include "core/json.hpp"

#include <fmt/format.h>

#include <cmath>

namespace core {

std::string to_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool DepthGuard::operator()(int depth, Json::parse_event_t event) {
  // The parser itself keeps its own stack, but copying, writing and comparing values
  // recurse, so a value is never built deeper than the bound.
  if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
      depth >= static_cast<int>(kMaxJsonDepth))
    too_deep = true;
  return !too_deep;
}

std::string too_deep_message() { return fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth); }

namespace {

// The plain tree builder with the depth bound of DepthGuard: parsing through a callback
// costs a third more on large texts (cached analytics results), so the bound is kept here.
class BoundedTreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  explicit BoundedTreeBuilder(Json& root) : Base(root, false) {}

  bool start_object(std::size_t size) { return enter() && Base::start_object(size); }
  bool start_array(std::size_t size) { return enter() && Base::start_array(size); }
  bool end_object() { return --open_, Base::end_object(); }
  bool end_array() { return --open_, Base::end_array(); }

  bool too_deep = false;

 private:
  bool enter() {
    if (open_ >= kMaxJsonDepth) {
      too_deep = true;
      return false;
    }
    ++open_;
    return true;
  }
  std::size_t open_ = 0;
};

}  // namespace

std::expected<Json, std::string> parse_checked(std::string_view text) {
  Json value;
  BoundedTreeBuilder builder(value);
  const bool parsed = Json::sax_parse(text, &builder);
  if (builder.too_deep) return std::unexpected(too_deep_message());
  if (!parsed || builder.is_errored()) return std::unexpected(std::string("invalid JSON"));
  return value;
}

std::optional<Json> parse(std::string_view text) {
  auto value = parse_checked(text);
  if (!value) return std::nullopt;
  return std::move(*value);
}

Json number_or_null(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

Json number_or_null(const std::optional<double>& value) {
  if (!value) return nullptr;
  return number_or_null(*value);
}

void flatten_into(Json& target, const Json& record) {
  for (auto it = record.begin(); it != record.end(); ++it) target[it.key()] = it.value();
}

}  // namespace core
