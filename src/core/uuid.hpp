// Random (version 4) UUIDs in their hyphenated lower-case text form. Safe from any thread.
#pragma once

#include <expected>
#include <string>

namespace core {

// A new random UUID such as "1b4e28ba-2fa1-41d2-883f-0016d3cca427", or the random source's
// error text.
std::expected<std::string, std::string> new_uuid_v4();

}  // namespace core
