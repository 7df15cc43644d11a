/*
 * Implements the sign-in start, the sign-out address and the identity-token check of AuthState.
 * get_auth_url() makes fresh PKCE values and a random state and builds the authorization URL from
 * config. Only after all of that succeeds does it store both values as the pending sign-in, which
 * exchange_code later compares against.
 */
#include "auth/auth_state.hpp"

#include <cstdio>

#include "auth/id_token.hpp"
#include "core/http_client.hpp"
#include "core/uuid.hpp"

namespace auth {
namespace {

// Joins the scopes with single spaces: {"openid","email"} gives "openid email", and an empty list
// gives "".
std::string joined_scopes(const std::vector<std::string>& scopes) {
  std::string out;
  for (const auto& scope : scopes) {
    if (!out.empty()) out += ' ';
    out += scope;
  }
  return out;
}

}  // namespace

// keys_ reads the member config, already moved in, which works because config is declared before
// keys_.
AuthState::AuthState(AuthConfig config_, std::optional<std::string> claim_namespace)
    : config(std::move(config_)), claim_namespace_(std::move(claim_namespace)), keys_(config.base_url) {}

std::expected<std::string, AuthError> AuthState::get_auth_url() {
  auto pkce = PkceParams::generate();
  if (!pkce) return std::unexpected(pkce.error());
  auto state = core::new_uuid_v4();
  // A failed state generation is also reported as PkceGeneration, with the generator's text as
  // detail.
  if (!state) return std::unexpected(AuthError{AuthError::Kind::PkceGeneration, state.error()});

  std::string url = config.base_url + "/authorize?client_id=" + core::url_encode(config.client_id) +
                    "&redirect_uri=" + core::url_encode(config.redirect_uri) +
                    "&response_type=code&scope=" + core::url_encode(joined_scopes(config.scopes)) +
                    "&state=" + core::url_encode(*state) +
                    "&code_challenge=" + core::url_encode(pkce->code_challenge) + "&code_challenge_method=S256";
  // Added whenever an audience is set, so an empty one still adds "&audience=".
  if (config.audience) url += "&audience=" + core::url_encode(*config.audience);

  {
    // Stored only after the URL is complete, so a failure leaves any earlier pending sign-in
    // intact. A new call replaces it, so only the latest URL's redirect can match.
    std::lock_guard lock(pkce_mutex_);
    pending_pkce_ = std::move(*pkce);
  }
  {
    std::lock_guard lock(state_mutex_);
    expected_state_ = std::move(*state);
  }
  std::printf("DEBUG: Auth URL = %s\n", url.c_str());
  std::fflush(stdout);
  return url;
}

std::string AuthState::get_logout_url() const {
  return config.base_url + "/v2/logout?client_id=" + core::url_encode(config.client_id);
}

std::expected<UserInfo, AuthError> AuthState::get_user_info(std::string_view id_token) const {
  // Unknown key ids go to the cache, which may fetch the provider's keys.
  KeyLookup lookup = [this](std::string_view kid) { return keys_.for_kid(kid); };
  // unix_now() is read on each call, so expiry is judged at verification time.
  auto user = read_id_token(id_token, lookup, {config.client_id, claim_namespace_, unix_now()});
  if (!user) return std::unexpected(AuthError{AuthError::Kind::TokenValidation, user.error()});
  return std::move(*user);
}

std::optional<PkceParams> AuthState::pending_pkce() const {
  std::lock_guard lock(pkce_mutex_);
  return pending_pkce_;
}

std::optional<std::string> AuthState::expected_state() const {
  std::lock_guard lock(state_mutex_);
  return expected_state_;
}

// The locks are taken one after the other, never together, so a concurrent reader may briefly see
// the PKCE pair gone and the state still set.
void AuthState::clear_pending() {
  {
    std::lock_guard lock(pkce_mutex_);
    pending_pkce_.reset();
  }
  std::lock_guard lock(state_mutex_);
  expected_state_.reset();
}

}  // namespace auth
