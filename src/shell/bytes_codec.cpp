/*
 * Wraps bytes as a one-key object that maps kBytesKey to their base64 text.
 */
#include "shell/bytes_codec.hpp"

#include "core/base64.hpp"

namespace shell {

core::Json bytes_value(std::span<const std::uint8_t> bytes) {
  return core::Json{{std::string(kBytesKey), core::encode_base64(bytes)}};
}

}  // namespace shell
