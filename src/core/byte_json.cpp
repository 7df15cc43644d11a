/*
 * Moves byte buffers between JSON text and binary tree values without building arrays of numbers.
 * Parsing scans the raw text for the compact opening, decodes each well-formed base64 payload and
 * swaps it for a small numbered marker, parses the shortened text, then place puts each piece
 * back. Writing walks only containers that hold binary values; the rest goes through to_text
 * whole.
 */
#include "core/byte_json.hpp"

#include <fmt/format.h>

#include "core/base64.hpp"
#include "core/huge_pages.hpp"

namespace core {
namespace {

// A compact value as JSON writers put it: no blanks. Inside a JSON string every quote is
// escaped, so this text only ever starts a real object.
const std::string kOpen = fmt::format("{{\"{}\":\"", kBytesKey);

// The marker's single value is a base64 string in input text, or a piece number inside
// parse_with_bytes.
bool is_marker(const Json& value) {
  return value.is_object() && value.size() == 1 && value.begin().key() == kBytesKey;
}

// Puts the decoded pieces where the parse left their numbered stand-ins.
void place(Json& value, std::vector<std::vector<std::uint8_t>>& pieces, std::vector<bool>& placed) {
  // Each piece number is used at most once, because its bytes are moved out; a number out of range
  // or already used leaves the object unchanged.
  if (is_marker(value)) {
    const Json& number = value.begin().value();
    if (number.is_number_unsigned() && number.get<std::uint64_t>() < pieces.size() &&
        !placed[number.get<std::size_t>()]) {
      const auto k = number.get<std::size_t>();
      placed[k] = true;
      value = Json::binary(std::move(pieces[k]));
      return;
    }
  }
  if (value.is_object() || value.is_array())
    for (auto& element : value) place(element, pieces, placed);
}

// Lets write hand a subtree without bytes to to_text in one piece.
bool has_binary(const Json& value) {
  if (value.is_binary()) return true;
  if (!value.is_object() && !value.is_array()) return false;
  for (const auto& element : value)
    if (has_binary(element)) return true;
  return false;
}

void write(const Json& value, std::string& out) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    // Room for the closing characters callers add too: growing a file's text copies it.
    out.reserve(out.size() + kOpen.size() + 4 * ((bytes.size() + 2) / 3) + 16);
    prefer_huge_pages(out.data() + out.size(), out.capacity() - out.size());
    out += kOpen;
    append_base64(out, {bytes.data(), bytes.size()});
    out += "\"}";
  } else if (!has_binary(value)) {
    out += to_text(value);
  } else if (value.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!std::exchange(first, false)) out += ',';
      // Each key goes through to_text as a string value, so it gets JSON escaping.
      out += to_text(Json(it.key()));
      out += ':';
      write(it.value(), out);
    }
    out += '}';
  } else {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!std::exchange(first, false)) out += ',';
      write(element, out);
    }
    out += ']';
  }
}

}  // namespace

std::expected<Json, std::string> parse_with_bytes(std::string text) {
  // Text without the opening is parsed directly, with no copy.
  std::size_t at = text.find(kOpen);
  if (at == std::string::npos) return parse_checked(text);
  std::vector<std::vector<std::uint8_t>> pieces;
  std::string rest;
  std::size_t copied = 0;
  for (; at != std::string::npos; at = text.find(kOpen, at)) {
    const std::size_t start = at + kOpen.size();
    const std::size_t quote = text.find('"', start);
    // An opening not followed by a closing quote and brace is no compact value; the search resumes
    // after it.
    if (quote == std::string::npos || quote + 1 >= text.size() || text[quote + 1] != '}') {
      at = start;
      continue;
    }
    auto bytes = decode_base64(std::string_view(text).substr(start, quote - start));
    if (!bytes) {  // left as it came: the command's reader refuses it
      at = start;
      continue;
    }
    // For [{"K":"AAEC"}], with K the key, rest becomes [{"K":0}] and pieces[0] holds the bytes 0,
    // 1, 2.
    rest.append(text, copied, at - copied);
    rest += fmt::format("{{\"{}\":{}}}", kBytesKey, pieces.size());
    pieces.push_back(std::move(*bytes));
    // Both move past the closing quote and brace, so the next search starts after this value.
    copied = at = quote + 2;
  }
  rest.append(text, copied);
  // The input text is freed before parsing, so it and the tree are not held at the same time.
  text = std::string();
  auto value = parse_checked(rest);
  if (!value) return value;
  std::vector<bool> placed(pieces.size(), false);
  place(*value, pieces, placed);
  return value;
}

std::string to_text_with_bytes(const Json& value) {
  std::string out;
  write(value, out);
  return out;
}

void append_text_with_bytes(std::string& out, const Json& value) { write(value, out); }

// An array is accepted only if every element is an integer from 0 to 255; a marker whose value is
// not strict base64 gives nullopt.
std::optional<std::vector<std::uint8_t>> read_bytes(const Json& value) {
  if (value.is_binary()) return std::vector<std::uint8_t>(value.get_binary());
  if (is_marker(value)) {
    const Json& text = value.begin().value();
    if (!text.is_string()) return std::nullopt;
    auto bytes = decode_base64(text.get_ref<const std::string&>());
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
  }
  if (!value.is_array()) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const auto& v : value) {
    if (!v.is_number_integer() && !v.is_number_unsigned()) return std::nullopt;
    auto n = v.get<std::int64_t>();
    if (n < 0 || n > 255) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

}  // namespace core
