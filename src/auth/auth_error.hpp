// The error of the sign-in and token operations: a kind and one detail text, shown to the
// user as the kind's prefix followed by the detail. A plain value; safe to copy anywhere.
#pragma once

#include <string>

namespace auth {

struct AuthError {
  enum class Kind { PkceGeneration, OAuthFlow, TokenExchange, TokenValidation, CallbackServer, Network };

  Kind kind;
  std::string detail;

  // "PKCE generation failed: <detail>", "Token validation failed: <detail>", ...
  std::string text() const;
};

}  // namespace auth
