/*
 * Hashes the bytes with OpenSSL's one-shot EVP_Digest into a 32-byte raw digest, not hex text.
 */
#include "core/sha256.hpp"

#include <openssl/evp.h>

namespace core {

std::string sha256(std::string_view bytes) {
  std::string digest(32, '\0');
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()), &size,
             EVP_sha256(), nullptr);
  return digest;
}

}  // namespace core
