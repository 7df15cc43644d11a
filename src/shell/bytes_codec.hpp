// Bytes across the bridge in a compact form: the page sends a Uint8Array or ArrayBuffer as
// {"__zizivido_bytes__": base64} and gets bytes back the same way (core/byte_json.hpp).
// Pure; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_json.hpp"
#include "core/json.hpp"

namespace shell {

using core::kBytesKey;
using core::read_bytes;

// The compact value of `bytes`.
core::Json bytes_value(std::span<const std::uint8_t> bytes);

}  // namespace shell
