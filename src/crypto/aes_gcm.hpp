// AES-256-GCM sealing of secrets: "enc2:" + base64(nonce ‖ ciphertext ‖ tag), a fresh
// 12-byte random nonce per call, no associated data. No state between calls; safe from
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "crypto/crypto_error.hpp"

namespace crypto {

using Key = std::array<std::uint8_t, 32>;

inline constexpr std::string_view kCurrentPrefix = "enc2:";
inline constexpr std::string_view kOlderPrefix = "enc:";

// "enc2:" followed by the base64 of nonce ‖ ciphertext ‖ tag of `plaintext` under `key`.
std::expected<std::string, CryptoError> encrypt_v2(std::string_view plaintext, const Key& key);

// The plaintext of `encoded` (the base64 part, without a prefix) under `key`. Fails with
// InvalidKeySize for a key that is not 32 bytes, Base64Decode, InvalidFormat for fewer
// than 12 decoded bytes, and DecryptionFailed for any cipher failure (one fixed detail,
// whatever the cause) or a plaintext that is not UTF-8.
std::expected<std::string, CryptoError> decrypt_raw(std::string_view encoded,
                                                    std::span<const std::uint8_t> key);

}  // namespace crypto
