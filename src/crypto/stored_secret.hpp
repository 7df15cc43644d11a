// The stored form of a tenant secret: "enc2:" values sealed under the master key, older
// "enc:" values sealed under the tenant's key, anything else clear text.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "crypto/aes_gcm.hpp"
#include "crypto/crypto_error.hpp"

namespace crypto {

using Secret = std::optional<std::string>;

// The form to store: none for an absent or empty value, a value that already carries
// "enc:" or "enc2:" unchanged, else the value sealed under the master key
// (MasterKeyNotInitialized without one). The tenant key plays no part.
std::expected<Secret, CryptoError> encrypt_if_needed(const Secret& value,
                                                     std::span<const std::uint8_t> tenant_key);

// The secret: none for an absent or empty value, "enc2:" opened under the master key
// (MasterKeyNotInitialized without one), "enc:" opened under `tenant_key`, anything
// else as it is. A value that does not open is an error, never none.
std::expected<Secret, CryptoError> decrypt_if_needed(const Secret& value,
                                                     std::span<const std::uint8_t> tenant_key);

// The same two under the master key given instead of the installed one.
std::expected<Secret, CryptoError> encrypt_if_needed_under(const std::optional<Key>& master_key,
                                                           const Secret& value);
std::expected<Secret, CryptoError> decrypt_if_needed_under(const std::optional<Key>& master_key,
                                                           const Secret& value,
                                                           std::span<const std::uint8_t> tenant_key);

}  // namespace crypto
