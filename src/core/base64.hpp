// Standard base64 (RFC 4648 alphabet, "=" padding) for stored secrets and keys.
// Decoding is strict: padding required, no other characters, no non-zero trailing bits.
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

std::string encode_base64(std::span<const std::uint8_t> bytes);

// The decoded bytes, or a description of the first fault found.
std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text);

}  // namespace core
