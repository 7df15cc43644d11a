/*
 * Computes HMAC-SHA-256 through OpenSSL's one-shot HMAC call and writes any byte string as
 * lower-case hex; both functions are stateless.
 */
#include "core/hmac_sha256.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace core {

std::string hmac_sha256(std::string_view key, std::string_view message) {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), reinterpret_cast<unsigned char*>(digest.data()), &length);
  // The buffer starts at OpenSSL's largest digest size and is cut to the length HMAC reports, 32
  // bytes for SHA-256.
  digest.resize(length);
  return digest;
}

std::string hex_lower(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xf];
  }
  return out;
}

}  // namespace core
