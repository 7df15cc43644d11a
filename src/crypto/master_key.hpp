// The process-wide master key, read from MASTER_ENCRYPTION_KEY and installed once at
// start-up. Installing is safe against concurrent callers (the first wins); reading
// takes no lock and may happen on any number of threads.
#pragma once

#include <expected>
#include <optional>

#include "crypto/aes_gcm.hpp"
#include "crypto/crypto_error.hpp"

namespace crypto {

// The installed key; none before installation and when the process runs without one.
const std::optional<Key>& master_key();

// Reads MASTER_ENCRYPTION_KEY (base64 of 32 bytes, white space around it ignored),
// self-tests the key and installs it. Unset or blank installs none after a warning line
// and succeeds. A key that fails to decode, has another size or fails its self-test
// returns the error; a key that failed its self-test is not installed (none is). A second
// call fails with "Master key already initialized" and keeps the first value.
std::expected<void, CryptoError> init_master_key();

}  // namespace crypto
