/*
 * Builds the PKCE pair for one sign-in. generate draws 32 random bytes and base64url-encodes them
 * as the verifier, then derives the S256 challenge from that encoded text.
 */
#include "auth/pkce.hpp"

#include "core/base64.hpp"
#include "core/random_bytes.hpp"
#include "core/sha256.hpp"

namespace auth {

std::expected<PkceParams, AuthError> PkceParams::generate() {
  auto bytes = core::random_bytes(32);
  if (!bytes) return std::unexpected(AuthError{AuthError::Kind::PkceGeneration, bytes.error()});
  std::string verifier = core::base64url_encode(*bytes);
  // The challenge hashes the verifier's text, not the raw random bytes, because the server
  // recomputes it from the code_verifier string it is sent.
  std::string challenge = code_challenge_s256(verifier);
  return PkceParams{std::move(verifier), std::move(challenge)};
}

std::string code_challenge_s256(std::string_view code_verifier) {
  return core::base64url_encode(core::sha256(code_verifier));
}

}  // namespace auth
