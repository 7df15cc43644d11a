#include "core/base64.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <optional>

#include "core/huge_pages.hpp"

namespace core {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each character in the alphabet, -1 for the others: file contents of many
// megabytes are checked character by character.
constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();

int value_of(char c) { return kValues[static_cast<unsigned char>(c)]; }

// OpenSSL's block decoder is lenient (blanks at the ends, "=" anywhere in a quantum,
// stray trailing bits), so the text is checked against the strict form first.
std::optional<std::string> strict_form_fault(std::string_view text) {
  if (text.size() % 4 != 0) return fmt::format("invalid length {}", text.size());
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < text.size() - padding; ++i)
    if (value_of(text[i]) < 0) return fmt::format("invalid character at offset {}", i);
  if (padding == 0) return std::nullopt;
  // The last symbol before the padding may only carry bits that belong to whole bytes.
  const std::size_t last = text.size() - padding - 1;
  const auto value = static_cast<unsigned>(value_of(text[last]));
  const unsigned mask = padding == 1 ? 0x03 : 0x0F;
  if (value & mask) return fmt::format("non-zero trailing bits at offset {}", last);
  return std::nullopt;
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t at = out.size();
  const std::size_t size = at + 4 * ((bytes.size() + 2) / 3);
  if (out.capacity() < size) {
    out.reserve(size);
    prefer_huge_pages(out.data() + at, out.capacity() - at);
  }
  out.resize(size);
  // EVP_EncodeBlock takes an int length, so large contents go in whole groups of 3 bytes.
  constexpr std::size_t kPiece = 3 * (std::size_t{1} << 28);
  std::size_t written = at;
  for (std::size_t from = 0; from < bytes.size(); from += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - from);
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                        bytes.data() + from, static_cast<int>(n)));
  }
  out.resize(written);
}

std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text) {
  if (auto fault = strict_form_fault(text)) return std::unexpected(*fault);
  const std::size_t most = 3 * (text.size() / 4);
  std::vector<std::uint8_t> out;
  out.reserve(most);
  prefer_huge_pages(out.data(), out.capacity());
  out.resize(most);
  if (text.empty()) return out;
  constexpr std::size_t kPiece = 4 * (std::size_t{1} << 28);  // whole groups, within an int
  std::size_t written = 0;
  for (std::size_t from = 0; from < text.size(); from += kPiece) {
    const std::size_t n = std::min(kPiece, text.size() - from);
    const int got = EVP_DecodeBlock(out.data() + written, reinterpret_cast<const unsigned char*>(text.data() + from),
                                    static_cast<int>(n));
    if (got < 0) return std::unexpected(std::string("invalid base64 text"));
    written += static_cast<std::size_t>(got);
  }
  std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
  out.resize(written - padding);
  return out;
}

std::string base64url_encode(std::string_view bytes) {
  std::string out = encode_base64(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  std::string standard(text);
  for (char& c : standard) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (c == '+' || c == '/' || c == '=') return std::nullopt;
  }
  standard.append((4 - standard.size() % 4) % 4, '=');
  auto bytes = decode_base64(standard);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace core
