// SHA-256 digests (through OpenSSL). Pure function; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The 32-byte digest of `bytes`.
std::string sha256(std::string_view bytes);

}  // namespace core
