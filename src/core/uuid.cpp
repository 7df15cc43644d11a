#include "core/uuid.hpp"

#include <fmt/format.h>

#include "core/random_bytes.hpp"

namespace core {

std::expected<std::string, std::string> new_uuid_v4() {
  auto bytes = random_bytes(16);
  if (!bytes) return std::unexpected(bytes.error());
  auto b = reinterpret_cast<unsigned char*>(bytes->data());
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string hex;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) hex += '-';
    hex += fmt::format("{:02x}", b[i]);
  }
  return hex;
}

}  // namespace core
