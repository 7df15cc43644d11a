/*
 * Reads and writes the key file's framing. parse_key_file chooses the field size by whether the
 * bytes begin with the header that wrapped_header returns. It then reads length-prefixed names,
 * each followed by a fixed-size field. append_record writes the same framing, so a header followed
 * by appended records parses back into those records.
 */
#include "keystore/key_file.hpp"

#include "core/utf8.hpp"

namespace keystore {
namespace {

constexpr std::string_view kHeader{"\x00\x00\x02\x00", 4};

std::size_t read_u16(std::string_view bytes, std::size_t at) {
  // Low byte first: the bytes 05 01 give 0x0105, that is 261.
  return static_cast<unsigned char>(bytes[at]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

}  // namespace

KeyFileContent parse_key_file(std::string_view bytes) {
  KeyFileContent content;
  content.wrapped = bytes.starts_with(kHeader);
  const std::size_t field = content.wrapped ? kWrappedFieldSize : kPlainFieldSize;
  std::size_t at = content.wrapped ? kHeader.size() : 0;
  // The loop needs at least three bytes left: the two length bytes and at least one more. The
  // position never passes the end, because it only moves to an end already checked.
  while (bytes.size() - at >= 3) {
    const std::size_t n = read_u16(bytes, at);
    // For a wrapped file's first record with a 10-byte name: 4 + 2 + 10 + 101 = 117.
    const std::size_t end = at + 2 + n + field;
    if (end > bytes.size()) break;
    content.records.emplace_back(core::to_valid_utf8(bytes.substr(at + 2, n)),
                                 std::string(bytes.substr(at + 2 + n, field)));
    at = end;
  }
  return content;
}

std::string wrapped_header() { return std::string(kHeader); }

void append_record(std::string& out, std::string_view name, std::string_view field) {
  // Low byte then high byte, the order read_u16 expects.
  out += static_cast<char>(name.size() & 0xFF);
  out += static_cast<char>((name.size() >> 8) & 0xFF);
  out += name;
  out += field;
}

}  // namespace keystore
