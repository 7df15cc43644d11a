/*
 * Builds the display text for each error kind, appending the detail only for the kinds that carry
 * one.
 */
#include "crypto/crypto_error.hpp"

namespace crypto {

std::string CryptoError::text() const {
  switch (kind) {
    case Kind::EncryptionFailed: return "Encryption failed: " + detail;
    case Kind::DecryptionFailed: return "Decryption failed: " + detail;
    case Kind::InvalidKeySize: return "Invalid key size";
    case Kind::Base64Decode: return "Base64 decode error: " + detail;
    case Kind::InvalidFormat: return "Invalid encrypted format";
    case Kind::MasterKeyNotInitialized: return "Master key not initialized";
  }
  // Reached only for a value outside the enumerators, which gives empty text.
  return {};
}

}  // namespace crypto
