// The error of stored-secret encryption and of the master key, with its display texts.
// A plain value; safe to copy between threads.
#pragma once

#include <string>

namespace crypto {

struct CryptoError {
  enum class Kind {
    EncryptionFailed,
    DecryptionFailed,
    InvalidKeySize,
    Base64Decode,
    InvalidFormat,
    MasterKeyNotInitialized,
  };

  Kind kind;
  std::string detail;  // for EncryptionFailed, DecryptionFailed and Base64Decode

  // The display text, e.g. "Decryption failed: <detail>" or "Invalid key size".
  std::string text() const;

  bool operator==(const CryptoError&) const = default;
};

}  // namespace crypto
