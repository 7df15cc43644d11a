#include "core/json_strict.hpp"

#include <set>

namespace core {

std::expected<Json, std::string> parse_record_text(std::string_view text,
                                                   const std::function<bool(std::string_view)>& is_field) {
  std::set<std::string, std::less<>> seen;
  std::optional<std::string> duplicate;
  DepthGuard guard;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (!guard(depth, event)) return false;
    if (depth == 1 && event == Json::parse_event_t::key && !duplicate) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (is_field(key) && !seen.insert(key).second) duplicate = key;
    }
    return true;
  };
  Json value;
  try {
    value = Json::parse(text, watch);
  } catch (const Json::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::string message = e.what();
    if (auto end = message.find("] "); message.starts_with("[json.exception") && end != std::string::npos)
      message.erase(0, end + 2);
    return std::unexpected(message);
  }
  if (guard.too_deep) return std::unexpected(too_deep_message());
  if (duplicate) return std::unexpected("duplicate field `" + *duplicate + "`");
  return value;
}

}  // namespace core
