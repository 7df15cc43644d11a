// Keys of the analytics result cache: a prefix naming the kind of result and the SHA-256 of
// its arguments as JSON. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "core/json.hpp"

namespace analytics {

// "<prefix>:" and 64 lower-case hex digits: the SHA-256 of `value` as compact JSON with the
// members of every object in byte order of their names (so the order in which keys were
// sent does not matter, while null and [] stay apart) and arrays in their order.
std::string generate_generic_cache_key(std::string_view prefix, const core::Json& value);

}  // namespace analytics
