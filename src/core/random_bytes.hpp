// Bytes from the operating system's secure random source (through OpenSSL's generator).
// Safe from any thread.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

namespace core {

// `count` random bytes, or the random source's error text.
std::expected<std::string, std::string> random_bytes(std::size_t count);

}  // namespace core
