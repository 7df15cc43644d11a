// Bytes across the bridge in a compact form: the page sends a Uint8Array or ArrayBuffer as
// {"__zizivido_bytes__": base64} and gets bytes back the same way. Pure; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace shell {

inline constexpr const char* kBytesKey = "__zizivido_bytes__";

core::Json bytes_value(std::span<const std::uint8_t> bytes);

// The bytes of a compact value or of a JSON array of numbers 0..255; nullopt for others.
std::optional<std::vector<std::uint8_t>> read_bytes(const core::Json& value);

// Every compact value inside `value` replaced by a JSON array of numbers, the form that
// program commands read.
core::Json expand_bytes(core::Json value);

std::string base64_encode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace shell
