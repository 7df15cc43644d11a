#include "analytics/cache_key.hpp"

#include "core/hmac_sha256.hpp"
#include "core/sha256.hpp"

namespace analytics {

std::string generate_generic_cache_key(std::string_view prefix, const core::Json& value) {
  // nlohmann::json keeps object members in a std::map: byte order of the names.
  const nlohmann::json sorted(value);
  const std::string text = sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return std::string(prefix) + ":" + core::hex_lower(core::sha256(text));
}

}  // namespace analytics
