// Verification of minisign signatures (Ed25519, over the file itself or over its BLAKE2b-512
// hash, plus the signed trusted comment) with libsodium. Keys and signatures come as the
// base64 of the text files minisign writes. Pure functions; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace shell {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

// The key of a public-key file given as base64 of its text.
std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view base64_file);

// The signed trusted comment when the signature (base64 of a .minisig file's text) was made
// over `data` by `key`; otherwise why not.
std::expected<std::string, std::string> verify_minisign(std::string_view data, std::string_view base64_signature,
                                                 const MinisignKey& key);

}  // namespace shell
