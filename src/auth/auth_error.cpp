/*
 * Maps each error kind to its fixed prefix and appends the detail.
 */
#include "auth/auth_error.hpp"

namespace auth {

std::string AuthError::text() const {
  // Starts empty, so a kind value outside the listed cases yields the detail alone.
  const char* prefix = "";
  switch (kind) {
    case Kind::PkceGeneration: prefix = "PKCE generation failed: "; break;
    case Kind::OAuthFlow: prefix = "OAuth flow failed: "; break;
    case Kind::TokenExchange: prefix = "Token exchange failed: "; break;
    case Kind::TokenValidation: prefix = "Token validation failed: "; break;
    case Kind::CallbackServer: prefix = "Callback server error: "; break;
    case Kind::Network: prefix = "Network error: "; break;
  }
  return prefix + detail;
}

}  // namespace auth
