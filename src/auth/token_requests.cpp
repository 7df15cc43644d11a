/*
 * Implements AuthState's calls to the provider: the code exchange, the token refresh and the
 * sign-out. Both token calls go through token_request. It posts a form with a fresh client limited
 * to 30 seconds. A transport failure becomes Network; a refused status or an unreadable body
 * becomes TokenExchange. exchange_code first checks the returned state and the pending PKCE
 * verifier, and clears the pending pair only when tokens come back.
 */
#include <chrono>

#include "auth/auth_state.hpp"
#include "core/http_client.hpp"
#include "core/text_excerpt.hpp"

namespace auth {
namespace {

using namespace std::chrono_literals;

// A provider that stops answering must not hold a sign-in or the refresh task forever.
constexpr auto kTokenRequestLimit = 30s;
// The sign-out request gets a shorter limit, since its answer is ignored.
constexpr auto kSignOutLimit = 10s;

// The token endpoint's answer to `fields`; `refused` stands before the body of a refusal.
std::expected<TokenResponse, AuthError> token_request(const AuthConfig& config, const core::FormFields& fields,
                                                      std::string_view refused) {
  // A client is built for each request, so concurrent sign-ins and refreshes share no connection
  // state.
  const core::HttpClient http(
      core::HttpClientOptions{.timeout = kTokenRequestLimit, .max_body_bytes = core::kServiceAnswerBytes});
  auto response = http.post_form(config.token_url(), fields);
  if (!response) return std::unexpected(AuthError{AuthError::Kind::Network, response.error().text});
  if (!response->ok())
    return std::unexpected(AuthError{AuthError::Kind::TokenExchange, std::string(refused) + core::excerpt(response->body)});
  auto tokens = TokenResponse::parse(response->body);
  if (!tokens) return std::unexpected(AuthError{AuthError::Kind::TokenExchange, tokens.error()});
  return std::move(*tokens);
}

}  // namespace

std::expected<TokenResponse, AuthError> AuthState::exchange_code(std::string_view code, std::string_view state) {
  auto expected = expected_state();
  // A missing expected state fails the same way as a different one.
  if (!expected || *expected != state) return std::unexpected(AuthError{AuthError::Kind::OAuthFlow, "State mismatch"});
  auto pkce = pending_pkce();
  if (!pkce) return std::unexpected(AuthError{AuthError::Kind::OAuthFlow, "No PKCE verifier found"});
  auto tokens = token_request(config,
                              {{"grant_type", "authorization_code"},
                               {"client_id", config.client_id},
                               {"code", std::string(code)},
                               {"redirect_uri", config.redirect_uri},
                               {"code_verifier", pkce->code_verifier}},
                              "Token exchange failed: ");
  // A failed exchange leaves the pending state and verifier in place.
  if (tokens) clear_pending();
  return tokens;
}

std::expected<TokenResponse, AuthError> AuthState::refresh_token(std::string_view refresh_token) const {
  return token_request(config,
                       {{"grant_type", "refresh_token"},
                        {"client_id", config.client_id},
                        {"refresh_token", std::string(refresh_token)}},
                       "Token refresh failed: ");
}

void AuthState::clear_session() const {
  // The response, and any failure, is discarded.
  const core::HttpClient http(core::HttpClientOptions{.timeout = kSignOutLimit});
  (void)http.get(get_logout_url());
}

}  // namespace auth
