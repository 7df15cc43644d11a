// File contents inside JSON values. In the program bytes are a binary value of the JSON tree;
// on the command bridge and the harness's lines they travel as {"__zizivido_bytes__": base64},
// and older callers may still send a JSON array of numbers 0..255. A byte buffer never becomes
// a tree of numbers: parsing decodes the base64 straight from the text, and writing encodes
// straight into the text. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace core {

inline constexpr std::string_view kBytesKey = "__zizivido_bytes__";

// Parses JSON text as parse_checked does, with every compact byte value of valid base64
// turned into a binary value. `text` is consumed: only the rest of it is parsed as a tree.
std::expected<Json, std::string> parse_with_bytes(std::string text);

// The compact text of a value as to_text writes it, with binary values in the compact form.
std::string to_text_with_bytes(const Json& value);
// The same, written at the end of `out`: a file's text is not copied once more.
void append_text_with_bytes(std::string& out, const Json& value);

// The bytes of a binary value, of a compact value or of a JSON array of numbers 0..255;
// nullopt for anything else.
std::optional<std::vector<std::uint8_t>> read_bytes(const Json& value);

// The same bytes seen as text, for interfaces that take bytes as text.
inline std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace core
