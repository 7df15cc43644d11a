#include "crypto/stored_secret.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "crypto/master_key.hpp"

namespace {

using crypto::Key;
using crypto::Secret;

Key random_key() {
  Key key;
  RAND_bytes(key.data(), key.size());
  return key;
}

// An independent reading of the stored form: base64 of nonce (12) ‖ ciphertext ‖ tag (16),
// AES-256-GCM without associated data. Gives nullopt when the value does not open.
std::optional<std::string> reference_open(std::string_view stored, const Key& key) {
  if (!stored.starts_with("enc2:")) return std::nullopt;
  std::string b64(stored.substr(5));
  std::vector<unsigned char> raw(b64.size());
  int n = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(b64.data()), b64.size());
  if (n < 0) return std::nullopt;
  n -= static_cast<int>(b64.size() - b64.find_last_not_of('=') - 1);
  if (n < 28) return std::nullopt;
  const unsigned char* nonce = raw.data();
  const unsigned char* body = raw.data() + 12;
  const int body_len = n - 28;
  std::vector<unsigned char> tag(raw.data() + 12 + body_len, raw.data() + n);
  std::string out(body_len, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, body, body_len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok ? std::optional(out) : std::nullopt;
}

// The reference writer: "enc2:" + base64(nonce ‖ AES-256-GCM(plaintext) ‖ tag).
std::string reference_seal(std::string_view plaintext, const Key& key, std::string_view prefix = "enc2:") {
  std::vector<unsigned char> raw(12 + plaintext.size() + 16);
  RAND_bytes(raw.data(), 12);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), raw.data());
  EVP_EncryptUpdate(ctx, raw.data() + 12, &len, reinterpret_cast<const unsigned char*>(plaintext.data()),
                    plaintext.size());
  EVP_EncryptFinal_ex(ctx, raw.data() + 12 + len, &len);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, raw.data() + 12 + plaintext.size());
  EVP_CIPHER_CTX_free(ctx);
  std::string b64(4 * ((raw.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), raw.data(), raw.size());
  return std::string(prefix) + b64;
}

std::string error_text(const std::expected<Secret, crypto::CryptoError>& result) {
  return result ? "<ok>" : result.error().text();
}

// The result as one comparable value; an error reads as its text in angle brackets.
Secret value_of(const std::expected<Secret, crypto::CryptoError>& result) {
  return result ? *result : Secret("<" + result.error().text() + ">");
}

const char* const kSecrets[] = {"x", "hunter2", "pässwörd ✓ 🔑", "a longer SMTP password, with punctuation!?"};

TEST(StoredSecret, Enc2ValuesRoundTripAndAreFreshEachTime) {
  const Key master = random_key();
  for (std::string secret : kSecrets) {
    auto first = crypto::encrypt_if_needed_under(master, secret);
    auto second = crypto::encrypt_if_needed_under(master, secret);
    ASSERT_TRUE(first && *first) << secret;
    EXPECT_TRUE(first->value().starts_with("enc2:"));
    EXPECT_EQ(first->value().size(), 5 + 4 * ((28 + secret.size() + 2) / 3)) << secret;
    EXPECT_NE(**first, **second);
    EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, *first, {})), Secret(secret));
    EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, *second, {})), Secret(secret));
  }
  EXPECT_EQ(crypto::encrypt_v2("x", master)->size(), 5u + 40u);
}

TEST(StoredSecret, TheStoredFormIsReadableByAnIndependentImplementation) {
  const Key master = random_key();
  for (std::string secret : kSecrets) {
    auto stored = crypto::encrypt_v2(secret, master);
    ASSERT_TRUE(stored);
    EXPECT_EQ(reference_open(*stored, master), secret);
    EXPECT_EQ(reference_open(*stored, random_key()), std::nullopt);
    // and the other way round: a value sealed by the reference opens here
    EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, reference_seal(secret, master), {})), Secret(secret));
  }
}

TEST(StoredSecret, DamagedOrForeignValuesFailWithTheirErrors) {
  const Key master = random_key();
  const std::string stored = crypto::encrypt_v2("the webhook secret", master).value();
  const std::string fixed_failure = error_text(crypto::decrypt_if_needed_under(random_key(), stored, {}));
  EXPECT_TRUE(fixed_failure.starts_with("Decryption failed: ")) << fixed_failure;

  auto flipped = [&](std::size_t at) {
    std::string damaged = stored;
    damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
    return damaged;
  };
  // nonce, ciphertext and tag: every change gives the same text as a wrong key
  for (std::size_t at : {6ul, 25ul, 40ul, stored.size() - 4}) {
    auto result = crypto::decrypt_if_needed_under(master, flipped(at), {});
    EXPECT_EQ(error_text(result), fixed_failure) << at;
  }
  const std::string twelve_bytes = "enc2:" + reference_seal("", master).substr(5, 16);
  struct Case {
    std::string value;
    std::string error;
  } cases[] = {
      {"enc2:", "Invalid encrypted format"},
      {"enc2:AAAA", "Invalid encrypted format"},
      {twelve_bytes, fixed_failure},
      {stored.substr(0, stored.size() - 1), "Base64 decode error: invalid length 63"},
      {stored + "\n", "Base64 decode error: invalid length 65"},
      {stored.substr(0, 10) + " " + stored.substr(11), "Base64 decode error: invalid character at offset 5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_text(crypto::decrypt_if_needed_under(master, c.value, {})), c.error) << c.value;
}

TEST(StoredSecret, PrefixesDecideWhatIsSealedAndUnderWhichKey) {
  const Key master = random_key();
  const Key tenant = random_key();
  // nothing to store
  EXPECT_EQ(value_of(crypto::encrypt_if_needed_under(master, std::nullopt)), Secret());
  EXPECT_EQ(value_of(crypto::encrypt_if_needed_under(master, "")), Secret());
  EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, "", tenant)), Secret());
  // taken as already sealed, even when what follows is no ciphertext
  for (const char* sealed : {"enc:garbage", "enc2:garbage", "enc2:"})
    EXPECT_EQ(value_of(crypto::encrypt_if_needed_under(std::nullopt, sealed)), Secret(sealed));
  // no colon right after the prefix letters: clear text, so it is sealed
  auto encrypted = crypto::encrypt_if_needed_under(master, "encrypted");
  EXPECT_TRUE(encrypted.value()->starts_with("enc2:"));
  // a prefix later in the text is clear text
  EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, "my enc2:AAAA", tenant)), Secret("my enc2:AAAA"));
  EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, "ENC2:AAAA", tenant)), Secret("ENC2:AAAA"));
  // older values open under the tenant's key, not the master key
  const std::string older = reference_seal("legacy smtp", tenant, "enc:");
  EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(master, older, tenant)), Secret("legacy smtp"));
  EXPECT_TRUE(error_text(crypto::decrypt_if_needed_under(master, older, master)).starts_with("Decryption failed: "));
  EXPECT_EQ(error_text(crypto::decrypt_if_needed_under(master, older, std::vector<std::uint8_t>(31))),
            "Invalid key size");
}

TEST(StoredSecret, WithoutAMasterKeyOnlyClearAndOlderValuesRead) {
  const Key tenant = random_key();
  const std::string older = reference_seal("legacy", tenant, "enc:");
  const std::string current = reference_seal("current", random_key());
  EXPECT_EQ(error_text(crypto::encrypt_if_needed_under(std::nullopt, "a secret")), "Master key not initialized");
  EXPECT_EQ(error_text(crypto::decrypt_if_needed_under(std::nullopt, current, tenant)), "Master key not initialized");
  EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(std::nullopt, older, tenant)), Secret("legacy"));
  EXPECT_EQ(value_of(crypto::decrypt_if_needed_under(std::nullopt, "clear", tenant)), Secret("clear"));

  // This test process never installs a master key, so the installed-key forms agree.
  ASSERT_EQ(crypto::master_key(), std::nullopt);
  EXPECT_EQ(error_text(crypto::encrypt_if_needed("a secret", tenant)), "Master key not initialized");
  EXPECT_EQ(error_text(crypto::decrypt_if_needed(current, tenant)), "Master key not initialized");
  EXPECT_EQ(value_of(crypto::decrypt_if_needed(older, tenant)), Secret("legacy"));
}

TEST(StoredSecret, KeysOfTheWrongSizeAndNonUtf8PlaintextsAreRefused) {
  const Key key = random_key();
  const std::string stored = crypto::encrypt_v2("abc", key).value().substr(5);
  EXPECT_EQ(crypto::decrypt_raw(stored, std::vector<std::uint8_t>(key.begin(), key.end() - 1)).error().text(),
            "Invalid key size");
  const std::string latin1 = reference_seal("caf\xe9", key);
  EXPECT_EQ(crypto::decrypt_raw(std::string_view(latin1).substr(5), key).error().kind,
            crypto::CryptoError::Kind::DecryptionFailed);
}

}  // namespace
