// The byte layout of `keys.dat`: records of (16-bit little-endian name length, name,
// fixed-size field), either in the plain form (32-byte raw keys, from earlier versions)
// or after the header 00 00 02 00 in the wrapped form (101-byte "enc2:" fields).
// Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace keystore {

inline constexpr std::size_t kPlainFieldSize = 32;
inline constexpr std::size_t kWrappedFieldSize = 101;
inline constexpr std::size_t kMaxNameSize = 0xFFFF;

struct KeyFileContent {
  bool wrapped = false;
  // In file order; a name may repeat, and the later record counts.
  std::vector<std::pair<std::string, std::string>> records;
};

// The whole records of `bytes`; a record cut short and everything after it is ignored,
// and names that are not UTF-8 get U+FFFD for their invalid bytes.
KeyFileContent parse_key_file(std::string_view bytes);

// The wrapped form's header.
std::string wrapped_header();

// Appends one record; `name` must be at most kMaxNameSize bytes.
void append_record(std::string& out, std::string_view name, std::string_view field);

}  // namespace keystore
