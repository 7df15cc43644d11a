/*
 * Reads the master key from the environment, proves it by sealing and opening a fixed text, and
 * publishes it once. The write happens under a mutex and is then signalled by an atomic flag.
 * master_key() gives none until init_master_key has installed a key. Its acquire load pairs with
 * install's release store, so a reader that sees the flag also sees the key.
 */
#include "crypto/master_key.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/base64.hpp"
#include "core/utf8.hpp"

namespace crypto {
namespace {

// Sealed and opened by self_test; the round trip must give it back byte for byte.
constexpr const char* kSelfTestText = "zizivido-keytest";

// Written once under the mutex, then published by `installed`; readers only load the flag.
std::mutex install_mutex;
// Read without the mutex only after `installed` is seen true, and never written after that.
std::optional<Key> installed_key;
std::atomic<bool> installed{false};

void print_line(std::FILE* stream, const std::string& line) {
  std::fputs((line + "\n").c_str(), stream);
  std::fflush(stream);
}

// The decoded key, or nullopt when the setting is unset or blank.
std::expected<std::optional<Key>, CryptoError> key_from_setting() {
  const char* raw = std::getenv("MASTER_ENCRYPTION_KEY");
  // A value that is not valid UTF-8 counts as blank, since trimming expects valid UTF-8; white
  // space around the base64 is dropped.
  std::string_view text = raw && core::is_valid_utf8(raw) ? core::trim_white_space(raw) : "";
  if (text.empty()) {
    print_line(stderr,
               "[crypto] WARNING: MASTER_ENCRYPTION_KEY not configured. Shared encryption will be unavailable.");
    // Success holding no key: a missing key is not an error, and the caller installs none.
    return std::nullopt;
  }
  auto bytes = core::decode_base64(text);
  if (!bytes) return std::unexpected(CryptoError{CryptoError::Kind::Base64Decode, bytes.error()});
  Key key;
  if (bytes->size() != key.size()) {
    // Only sizes are printed, never key bytes; a 16-byte value prints "16 bytes (expected 32)".
    print_line(stderr, fmt::format("[crypto] Invalid MASTER_ENCRYPTION_KEY size: {} bytes (expected {})",
                                   bytes->size(), key.size()));
    return std::unexpected(CryptoError{CryptoError::Kind::InvalidKeySize, {}});
  }
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

std::expected<void, CryptoError> self_test(const Key& key) {
  auto sealed = encrypt_v2(kSelfTestText, key);
  if (!sealed) return std::unexpected(sealed.error());
  if (!sealed->starts_with(kCurrentPrefix)) return std::unexpected(CryptoError{CryptoError::Kind::InvalidFormat, {}});
  auto opened = decrypt_raw(std::string_view(*sealed).substr(kCurrentPrefix.size()), key);
  if (!opened) return std::unexpected(opened.error());
  if (*opened != kSelfTestText)
    return std::unexpected(CryptoError{CryptoError::Kind::EncryptionFailed, "Self-test roundtrip failed"});
  return {};
}

void install(std::optional<Key> key) {
  installed_key = std::move(key);
  // The release store publishes installed_key to every thread whose acquire load then sees true.
  installed.store(true, std::memory_order_release);
}

}  // namespace

const std::optional<Key>& master_key() {
  static const std::optional<Key> none;
  // Before installation this gives the static empty value instead of reading installed_key, which
  // may be in the middle of its write.
  return installed.load(std::memory_order_acquire) ? installed_key : none;
}

std::expected<void, CryptoError> init_master_key() {
  // The environment is read and decoded before the lock, so a decode or size error returns without
  // installing anything, and a later call may still install.
  auto key = key_from_setting();
  if (!key) return std::unexpected(key.error());
  std::lock_guard lock(install_mutex);
  // The flag is checked again under the mutex so that two concurrent first calls install only
  // once.
  if (installed.load(std::memory_order_acquire))
    return std::unexpected(CryptoError{CryptoError::Kind::EncryptionFailed, "Master key already initialized"});
  if (!*key) {
    install(std::nullopt);
    return {};
  }
  // A key that cannot seal and open its own test text would make every stored secret
  // unreadable, so it is tested before it is installed rather than after.
  if (auto tested = self_test(**key); !tested) {
    // Installing none marks the key as set, so later calls are refused and master_key() stays
    // empty.
    install(std::nullopt);
    return tested;
  }
  install(*key);
  print_line(stdout, "[crypto] Master key initialized and verified");
  return {};
}

}  // namespace crypto
