/*
 * Moves the e-mail secrets between the typed, stored and clear forms. tenant_key fetches the
 * tenant's key from the key store, creating it if needed, and admin_tenant_with_key first resolves
 * the signed-in admin and tenant, then fetches that same key. seal_secret encrypts under the
 * process-wide master key. open_secret passes the work to crypto::decrypt_if_needed.
 */
#include "email/tenant_secrets.hpp"

#include "auth/admin_access.hpp"
#include "crypto/master_key.hpp"
#include "crypto/stored_secret.hpp"
#include "keystore/simple_keystore.hpp"

namespace email {

std::expected<crypto::Key, std::string> tenant_key(const app::AppState& state, std::string_view tenant_id) {
  auto key = state.keystore->get_or_create_tenant_key(tenant_id);
  if (!key) return std::unexpected(key.error().text());
  return *key;
}

std::expected<AdminTenant, std::string> admin_tenant_with_key(const app::AppState& state, std::string_view refusal) {
  auto current = auth::get_current_admin_and_tenant(*state.app_db, refusal);
  if (!current) return std::unexpected(current.error());
  auto key = tenant_key(state, current->second.id);
  if (!key) return std::unexpected(key.error());
  return AdminTenant{current->second.id, *key};
}

std::expected<std::optional<std::string>, crypto::CryptoError> seal_secret(const std::optional<std::string>& secret) {
  // An empty string is treated like no value, so a blank form field stores nothing.
  if (!secret || secret->empty()) return std::nullopt;
  const auto& master = crypto::master_key();
  // With no master key loaded, the call fails instead of storing the secret in clear text.
  if (!master) return std::unexpected(crypto::CryptoError{crypto::CryptoError::Kind::MasterKeyNotInitialized, {}});
  auto sealed = crypto::encrypt_v2(*secret, *master);
  if (!sealed) return std::unexpected(sealed.error());
  return *sealed;
}

std::expected<std::optional<std::string>, crypto::CryptoError> open_secret(const std::optional<std::string>& stored,
                                                                           const crypto::Key& tenant_key) {
  return crypto::decrypt_if_needed(stored, tenant_key);
}

}  // namespace email
