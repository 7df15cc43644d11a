// HMAC-SHA-256 (through OpenSSL) and lower-case hex of byte strings. Pure functions; safe
// from any thread.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The 32-byte HMAC-SHA-256 of `message` under the bytes of `key`.
std::string hmac_sha256(std::string_view key, std::string_view message);

// Two lower-case hex digits per byte.
std::string hex_lower(std::string_view bytes);

}  // namespace core
