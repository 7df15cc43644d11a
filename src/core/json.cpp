#include "core/json.hpp"

#include <cmath>

namespace core {

std::string to_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> parse(std::string_view text) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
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
