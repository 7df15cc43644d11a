// Base64 in its standard form (with "=" padding) and its URL-safe form without padding
// (RFC 4648 sections 4 and 5). Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

std::string base64_encode(std::string_view bytes);
// nullopt for text that is not canonical padded base64 (no blanks, no line breaks).
std::optional<std::string> base64_decode(std::string_view text);

std::string base64url_encode(std::string_view bytes);
// nullopt for text outside the URL-safe alphabet, with padding, or of an impossible length.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace core
