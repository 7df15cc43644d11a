/*
 * Parses minisign public keys and checks signatures with libsodium. Both texts arrive as base64
 * and are decoded, split into non-empty lines, and their payload lines are decoded again into
 * fixed-size byte blocks. Verification checks the algorithm tag and key id, then the Ed25519
 * signature over the data or its BLAKE2b digest, then the global signature over the signature
 * bytes and trusted comment, and returns that comment.
 */
#include "shell/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "core/base64.hpp"

namespace shell {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits on '\n', strips one trailing '\r' and drops empty lines, so "a\r\n\r\nb" gives "a" and
// "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::expected<std::string, std::string> decode_file(std::string_view base64_file, const char* what) {
  auto bytes = core::decode_base64(base64_file);
  if (!bytes) return std::unexpected(std::string(what) + " is not valid base64");
  return std::string(bytes->begin(), bytes->end());
}

std::expected<Bytes, std::string> decode_line(std::string_view line, std::size_t size, const char* what) {
  auto bytes = core::decode_base64(line);
  if (!bytes || bytes->size() != size) return std::unexpected(std::string(what) + " is malformed");
  return *bytes;
}

bool sodium_ready() {
  // A function-local static, so sodium_init runs once even when several threads verify at the same
  // time.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view base64_file) {
  auto text = decode_file(base64_file, "the public key");
  if (!text) return std::unexpected(text.error());
  auto lines = lines_of(*text);
  // The untrusted comment line is optional here; exactly one line must remain.
  if (!lines.empty() && lines.front().starts_with("untrusted comment:")) lines.erase(lines.begin());
  if (lines.size() != 1) return std::unexpected("the public key is malformed");
  // 42 bytes: a 2-byte algorithm tag, the 8-byte key id at offset 2 and the 32-byte public key at
  // offset 10.
  auto raw = decode_line(lines.front(), 42, "the public key");
  if (!raw) return std::unexpected(raw.error());
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return std::unexpected("the public key is not an Ed25519 minisign key");
  MinisignKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.public_key.begin());
  return key;
}

std::expected<std::string, std::string> verify_minisign(std::string_view data, std::string_view base64_signature,
                                                 const MinisignKey& key) {
  if (!sodium_ready()) return std::unexpected("the signature check could not start");
  auto text = decode_file(base64_signature, "the signature");
  if (!text) return std::unexpected(text.error());
  auto lines = lines_of(*text);
  // untrusted comment, signature, trusted comment, global signature
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with("trusted comment: "))
    return std::unexpected("the signature is malformed");
  // 74 bytes: the 2-byte algorithm tag, the 8-byte key id and the 64-byte signature at offset 10.
  auto raw = decode_line(lines[1], 74, "the signature");
  if (!raw) return std::unexpected(raw.error());
  auto global = decode_line(lines[3], 64, "the signature's trusted comment");
  if (!global) return std::unexpected(global.error());

  // "ED" marks a signature over the data's hash and "Ed" one over the data itself; any other tag
  // is refused.
  const bool hashed = (*raw)[0] == 'E' && (*raw)[1] == 'D';
  if (!hashed && !((*raw)[0] == 'E' && (*raw)[1] == 'd')) return std::unexpected("the signature uses an unknown algorithm");
  // Comparing key ids first gives a clearer message than a failed signature check when the wrong
  // key is configured.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), raw->begin() + 2))
    return std::unexpected("the signature was made with another key than the configured public key");
  const std::uint8_t* signature = raw->data() + 10;

  auto message = reinterpret_cast<const unsigned char*>(data.data());
  unsigned long long message_size = data.size();
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  if (hashed) {
    // crypto_generichash_BYTES_MAX is 64, so the signed message becomes the 64-byte BLAKE2b digest
    // of the data.
    crypto_generichash(digest.data(), digest.size(), message, message_size, nullptr, 0);
    message = digest.data();
    message_size = digest.size();
  }
  if (crypto_sign_verify_detached(signature, message, message_size, key.public_key.data()) != 0)
    return std::unexpected("the signature does not match the file: it was changed or signed with another key");

  // The trusted comment is signed together with the signature.
  std::string_view comment = lines[2].substr(std::string_view("trusted comment: ").size());
  // The global signature covers the 64 signature bytes followed by the comment text, without the
  // "trusted comment: " prefix.
  Bytes signed_comment(signature, signature + 64);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(),
                                  key.public_key.data()) != 0)
    return std::unexpected("the signature's trusted comment does not match");
  return std::string(comment);
}

}  // namespace shell
