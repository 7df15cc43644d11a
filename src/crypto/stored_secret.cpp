/*
 * Chooses by prefix how a stored secret is sealed or opened: "enc2:" under the master key, "enc:"
 * under the tenant key, anything else as clear text. The *_under functions take the master key as
 * an argument. The two plain functions pass master_key(), so they see none until init_master_key
 * has installed one.
 */
#include "crypto/stored_secret.hpp"

#include "crypto/master_key.hpp"

namespace crypto {
namespace {

std::unexpected<CryptoError> no_master_key() {
  return std::unexpected(CryptoError{CryptoError::Kind::MasterKeyNotInitialized, {}});
}

}  // namespace

std::expected<Secret, CryptoError> encrypt_if_needed_under(const std::optional<Key>& master_key,
                                                           const Secret& value) {
  if (!value || value->empty()) return Secret{};
  // A prefixed value passes through unchanged, so running this on a value already stored gives it
  // back as it is.
  if (value->starts_with(kOlderPrefix) || value->starts_with(kCurrentPrefix)) return value;
  if (!master_key) return no_master_key();
  return encrypt_v2(*value, *master_key);
}

std::expected<Secret, CryptoError> decrypt_if_needed_under(const std::optional<Key>& master_key,
                                                           const Secret& value,
                                                           std::span<const std::uint8_t> tenant_key) {
  if (!value || value->empty()) return Secret{};
  std::string_view text = *value;
  // "enc:" is not a prefix of "enc2:", so the order of these two tests does not change the result.
  if (text.starts_with(kCurrentPrefix)) {
    if (!master_key) return no_master_key();
    return decrypt_raw(text.substr(kCurrentPrefix.size()), *master_key);
  }
  // Older values need only the tenant key, so they open even when no master key is installed.
  if (text.starts_with(kOlderPrefix)) return decrypt_raw(text.substr(kOlderPrefix.size()), tenant_key);
  return value;
}

// The tenant key parameter is unnamed and unused; sealing always goes through the installed master
// key.
std::expected<Secret, CryptoError> encrypt_if_needed(const Secret& value, std::span<const std::uint8_t>) {
  return encrypt_if_needed_under(master_key(), value);
}

std::expected<Secret, CryptoError> decrypt_if_needed(const Secret& value,
                                                     std::span<const std::uint8_t> tenant_key) {
  return decrypt_if_needed_under(master_key(), value, tenant_key);
}

}  // namespace crypto
