// The configured update key and the key file parser; signatures themselves are checked
// against the minisign tool's output in tests/window/updater_test.cpp.
#include "shell/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/base64.hpp"
#include "shell/app_context.hpp"

namespace {

// Encodes text as base64, the form in which the configured key is stored.
std::string b64(const std::string& text) {
  return core::encode_base64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(MinisignKey, TheConfiguredKeyIsTheCommittedReleaseKey) {
  // ZZ_SOURCE_DIR comes from the build. The whole committed file, comment line included, is
  // base64-encoded and must equal the configured key exactly.
  std::ifstream in(ZZ_SOURCE_DIR "/packaging/release-key.pub", std::ios::binary);
  std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An empty read means the file was not found, which would make the comparison meaningless.
  ASSERT_FALSE(file.empty());
  auto context = shell::make_app_context({}, {});
  ASSERT_TRUE(context);
  EXPECT_EQ(context->updater.pubkey, b64(file));
  EXPECT_EQ(context->updater.pubkey.size(), 152u);
  EXPECT_TRUE(shell::parse_minisign_key(context->updater.pubkey));
}

TEST(MinisignKey, RefusesWhatIsNoEd25519KeyFile) {
  const std::string key_line = "RWQAbV5xG546F0pTvmFJZdY9eRBZgJYHTb5GYa2m64uaFW7Scwd3rEPh";
  // A key line alone, without a comment line, already parses.
  EXPECT_TRUE(shell::parse_minisign_key(b64(key_line + "\n")));
  struct Case {
    std::string base64;
    const char* error;
  };
  // Each of these fails: a comment line without a key, a key line too short, two key lines, and a
  // key whose first two characters are changed. Only a part of the error text is matched, not all
  // of it.
  for (const Case& c : {Case{"not base64!", "not valid base64"}, Case{b64("untrusted comment: x\n"), "malformed"},
                        Case{b64("untrusted comment: x\nAAAA\n"), "malformed"},
                        Case{b64("untrusted comment: x\n" + key_line + "\n" + key_line + "\n"), "malformed"},
                        Case{b64("untrusted comment: x\n" + std::string("RX") + key_line.substr(2) + "\n"),
                             "not an Ed25519"}}) {
    auto key = shell::parse_minisign_key(c.base64);
    ASSERT_FALSE(key) << c.base64;
    EXPECT_NE(key.error().find(c.error), std::string::npos) << key.error();
  }
}

}  // namespace
