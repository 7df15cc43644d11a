#include "core/json.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/json_tree.hpp"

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


std::expected<Json, std::string> parse_checked(std::string_view text) {
  // JSON text holds no NUL byte (a string escapes it), but the parser takes one for the end
  // of the text: a value followed by a NUL and any bytes at all would read as that value.
  if (text.find('\0') != std::string_view::npos) return std::unexpected(std::string("invalid JSON"));
  Json value;
  TreeBuilder builder(value);
  const bool parsed = Json::sax_parse(text, &builder);
  if (builder.too_deep) return std::unexpected(too_deep_message());
  if (!parsed || builder.refusal) return std::unexpected(std::string("invalid JSON"));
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
