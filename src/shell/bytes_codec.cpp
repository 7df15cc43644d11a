#include "shell/bytes_codec.hpp"

#include <openssl/evp.h>

namespace shell {

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out(3 * (text.size() / 4));
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts padding as zero bytes.
  if (text.size() >= 1 && text[text.size() - 1] == '=') --size;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

core::Json bytes_value(std::span<const std::uint8_t> bytes) { return core::Json{{kBytesKey, base64_encode(bytes)}}; }

namespace {

bool is_compact(const core::Json& value) {
  return value.is_object() && value.size() == 1 && value.contains(kBytesKey) && value[kBytesKey].is_string();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_bytes(const core::Json& value) {
  if (is_compact(value)) return base64_decode(value[kBytesKey].get_ref<const std::string&>());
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

core::Json expand_bytes(core::Json value) {
  if (is_compact(value)) {
    auto bytes = read_bytes(value);
    if (!bytes) return value;
    core::Json array = core::Json::array();
    for (auto b : *bytes) array.push_back(b);
    return array;
  }
  if (value.is_object() || value.is_array())
    for (auto& element : value) element = expand_bytes(std::move(element));
  return value;
}

}  // namespace shell
