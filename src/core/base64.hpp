// Base64 in its standard form with "=" padding (stored secrets, keys) and its URL-safe form
// without padding (tokens, PKCE), RFC 4648 sections 4 and 5. Decoding is strict: no other
// characters, no blanks, no non-zero trailing bits. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

std::string encode_base64(std::span<const std::uint8_t> bytes);
// The same, written at the end of `out`.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// The decoded bytes, or a description of the first fault found.
std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text);

std::string base64url_encode(std::string_view bytes);
// nullopt for text outside the URL-safe alphabet, with padding, or of an impossible length.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace core
