/*
 * Seals and opens text with AES-256-GCM through OpenSSL's EVP interface. encrypt_v2 seals into one
 * buffer laid out as nonce, ciphertext and tag, then adds the prefix and base64. decrypt_raw
 * checks the key size and the decoding before open() verifies the tag, and it also requires the
 * plaintext to be valid UTF-8. Each call builds and frees its own cipher context.
 */
#include "crypto/aes_gcm.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/base64.hpp"
#include "core/utf8.hpp"

namespace crypto {
namespace {

// Matches the default IV length of EVP_aes_256_gcm, so no IV-length control call is needed before
// init.
constexpr std::size_t kNonceSize = 12;
// The full 16-byte tag is written on seal and required on open.
constexpr std::size_t kTagSize = 16;
// Says nothing about why the cipher refused, so a wrong key and a changed byte look alike.
constexpr const char* kCipherFailure = "cipher operation failed";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext new_context() { return {EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free}; }

CryptoError encryption_failed() { return {CryptoError::Kind::EncryptionFailed, kCipherFailure}; }
CryptoError decryption_failed() { return {CryptoError::Kind::DecryptionFailed, kCipherFailure}; }

// nonce ‖ ciphertext ‖ tag, or nothing when the cipher fails.
std::optional<std::vector<std::uint8_t>> seal(std::string_view plaintext, const Key& key) {
  // GCM adds no padding, so the ciphertext is exactly as long as the plaintext: a 5-byte text
  // gives 12 + 5 + 16 = 33 bytes.
  std::vector<std::uint8_t> out(kNonceSize + plaintext.size() + kTagSize);
  if (RAND_bytes(out.data(), kNonceSize) != 1) return std::nullopt;
  auto ctx = new_context();
  int len = 0, final_len = 0;
  // The random nonce just written at the front of `out` is the IV handed to init.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len,
                        reinterpret_cast<const unsigned char*>(plaintext.data()),
                        static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + len, &final_len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          out.data() + kNonceSize + plaintext.size()) != 1)
    return std::nullopt;
  return out;
}

// The plaintext bytes of nonce ‖ ciphertext ‖ tag, or nothing when it does not authenticate.
std::optional<std::string> open(std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> key) {
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  // For a 33-byte input the body is bytes 12 to 16 (5 bytes) and the tag is the last 16.
  const auto body = sealed.subspan(kNonceSize, sealed.size() - kNonceSize - kTagSize);
  // The tag is copied out because EVP_CIPHER_CTX_ctrl takes a non-const pointer.
  std::vector<std::uint8_t> tag(sealed.end() - kTagSize, sealed.end());
  std::string out(body.size(), '\0');
  auto ctx = new_context();
  int len = 0, final_len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, body.data(),
                        static_cast<int>(body.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &final_len) != 1)
    return std::nullopt;
  return out;
}

}  // namespace

std::expected<std::string, CryptoError> encrypt_v2(std::string_view plaintext, const Key& key) {
  auto sealed = seal(plaintext, key);
  if (!sealed) return std::unexpected(encryption_failed());
  return std::string(kCurrentPrefix) + core::encode_base64(*sealed);
}

std::expected<std::string, CryptoError> decrypt_raw(std::string_view encoded,
                                                    std::span<const std::uint8_t> key) {
  // Checked first because the key span comes from callers and the cipher reads 32 bytes from it.
  if (key.size() != Key{}.size()) return std::unexpected(CryptoError{CryptoError::Kind::InvalidKeySize, {}});
  auto bytes = core::decode_base64(encoded);
  if (!bytes) return std::unexpected(CryptoError{CryptoError::Kind::Base64Decode, bytes.error()});
  // Inputs from 12 to 27 bytes pass this check but are refused by open() as DecryptionFailed; only
  // inputs shorter than the nonce are InvalidFormat.
  if (bytes->size() < kNonceSize) return std::unexpected(CryptoError{CryptoError::Kind::InvalidFormat, {}});
  auto plaintext = open(*bytes, key);
  if (!plaintext) return std::unexpected(decryption_failed());
  if (!core::is_valid_utf8(*plaintext))
    return std::unexpected(CryptoError{CryptoError::Kind::DecryptionFailed, "plaintext is not valid UTF-8"});
  return *plaintext;
}

}  // namespace crypto
