// The shared authentication state: the provider's settings, the PKCE pair and `state`
// value of the one sign-in that may be in progress, and the provider's signing keys.
// Any number of threads may use one AuthState at once: `config` never changes, each
// pending value sits behind its own mutex (held only to copy or replace it), and the key
// cache synchronises itself.
#pragma once

#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "auth/auth_config.hpp"
#include "auth/auth_error.hpp"
#include "auth/pkce.hpp"
#include "auth/records.hpp"
#include "auth/signing_keys.hpp"

namespace auth {

struct AuthState {
 public:
  // `claim_namespace`: the prefix of the identity token's custom claims (none: ignore them).
  AuthState(AuthConfig config, std::optional<std::string> claim_namespace);
  AuthState(const AuthState&) = delete;
  AuthState& operator=(const AuthState&) = delete;

  const AuthConfig config;

  // Starts a sign-in: new PKCE values and state replace the pending ones, and the answer
  // is the provider's authorization URL. Fails only when the random source does.
  std::expected<std::string, AuthError> get_auth_url();

  // The provider's sign-out address for this client.
  std::string get_logout_url() const;

  // The user information of a verified identity token; TokenValidation otherwise. May
  // fetch the provider's keys; changes nothing else.
  std::expected<UserInfo, AuthError> get_user_info(std::string_view id_token) const;

  // Token requests to the provider (token_requests.cpp); each waits at most 30 seconds.

  // The code of a sign-in's redirect for tokens: checks the state and the pending PKCE
  // verifier first (OAuthFlow "State mismatch", "No PKCE verifier found"), and empties the
  // pending values once the tokens are read.
  std::expected<TokenResponse, AuthError> exchange_code(std::string_view code, std::string_view state);
  // New tokens for a refresh token; changes nothing here.
  std::expected<TokenResponse, AuthError> refresh_token(std::string_view refresh_token) const;
  // The provider's sign-out request, waited for at most 10 seconds; its outcome is ignored.
  void clear_session() const;

  // Copies of the pending sign-in values.
  std::optional<PkceParams> pending_pkce() const;
  std::optional<std::string> expected_state() const;
  // Empties the PKCE pair, then the state value.
  void clear_pending();

 private:
  mutable std::mutex pkce_mutex_;
  std::optional<PkceParams> pending_pkce_;
  mutable std::mutex state_mutex_;
  std::optional<std::string> expected_state_;

  const std::optional<std::string> claim_namespace_;
  mutable SigningKeys keys_;
};

}  // namespace auth
