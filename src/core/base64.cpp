#include "core/base64.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <optional>

namespace core {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// OpenSSL's block decoder is lenient (blanks at the ends, "=" anywhere in a quantum,
// stray trailing bits), so the text is checked against the strict form first.
std::optional<std::string> strict_form_fault(std::string_view text) {
  if (text.size() % 4 != 0) return fmt::format("invalid length {}", text.size());
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < text.size() - padding; ++i)
    if (kAlphabet.find(text[i]) == std::string_view::npos)
      return fmt::format("invalid character at offset {}", i);
  if (padding == 0) return std::nullopt;
  // The last symbol before the padding may only carry bits that belong to whole bytes.
  const std::size_t last = text.size() - padding - 1;
  const auto value = kAlphabet.find(text[last]);
  const unsigned mask = padding == 1 ? 0x03 : 0x0F;
  if (value & mask) return fmt::format("non-zero trailing bits at offset {}", last);
  return std::nullopt;
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text) {
  if (auto fault = strict_form_fault(text)) return std::unexpected(*fault);
  std::vector<std::uint8_t> out(3 * (text.size() / 4));
  if (text.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::unexpected(std::string("invalid base64 text"));
  std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
  out.resize(static_cast<std::size_t>(n) - padding);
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
