// The PKCE pair of one sign-in (RFC 7636, method S256). Pure functions besides the random
// source; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "auth/auth_error.hpp"

namespace auth {

struct PkceParams {
  std::string code_verifier;   // 43 characters of the base64url alphabet
  std::string code_challenge;  // base64url of the verifier's SHA-256 digest, 43 characters

  // A fresh pair from 32 secure random bytes; PkceGeneration when the source fails.
  static std::expected<PkceParams, AuthError> generate();
};

// base64url (no padding) of SHA-256 over the verifier's bytes.
std::string code_challenge_s256(std::string_view code_verifier);

}  // namespace auth
