// The two e-mail secrets between their clear and stored forms: the tenant's key for older
// "enc:" values, sealing under the master key, and opening what is stored. Safe from any
// thread (the key store has its own lock).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "command/app_state.hpp"
#include "crypto/aes_gcm.hpp"
#include "crypto/crypto_error.hpp"

namespace email {

// The tenant's key from the key store (made on first use); the error is the KeystoreError text.
std::expected<crypto::Key, std::string> tenant_key(const app::AppState& state, std::string_view tenant_id);

struct AdminTenant {
  std::string tenant_id;
  crypto::Key key;
};
// The signed-in admin's current tenant with its key: "Not authenticated", `refusal` for
// another role, or the KeystoreError text.
std::expected<AdminTenant, std::string> admin_tenant_with_key(const app::AppState& state, std::string_view refusal);

// The stored form of a secret a user typed: none for an absent or empty value, else sealed
// under the master key ("Master key not initialized" without one). A value that looks
// sealed already is sealed like any other text: what a caller sends is never taken for
// ciphertext of ours.
std::expected<std::optional<std::string>, crypto::CryptoError> seal_secret(const std::optional<std::string>& secret);

// The clear text of a stored secret ("enc2:", "enc:" or clear); none for an absent or empty one.
std::expected<std::optional<std::string>, crypto::CryptoError> open_secret(const std::optional<std::string>& stored,
                                                                           const crypto::Key& tenant_key);

}  // namespace email
