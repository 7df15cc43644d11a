/*
 * Tests the standard base64 codec, which pads its output, and the URL-safe codec, which does not.
 * The round trips cover every input length modulo 3, as well as NUL and high bytes. The strict
 * decoder's error texts name either the bad length or the offset of the first bad character or bad
 * trailing bits.
 */
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace {

// Turns a decode result into the decoded text, or into its error message after an error: prefix,
// so that acceptances and refusals compare in one table.
std::string decoded_text(std::string_view encoded) {
  auto bytes = core::decode_base64(encoded);
  if (!bytes) return "error: " + bytes.error();
  return std::string(bytes->begin(), bytes->end());
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
  for (const std::string& text : std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar",
                                                           std::string("\0\xff\x10", 3)}) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    auto encoded = core::encode_base64(bytes);
    // Padding gives four characters per started group of three bytes: four bytes give 4 * ((4 + 2)
    // / 3) = 8 characters.
    EXPECT_EQ(encoded.size(), 4 * ((text.size() + 2) / 3));
    EXPECT_EQ(decoded_text(encoded), text);
  }
  EXPECT_EQ(core::encode_base64(std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}), "Zm9vYg==");
}

// Blanks, a newline, = in the middle, the URL alphabet and non-zero unused bits in the last data
// character are all refused. The length is checked before any character: the leading-blank case
// reports length 9, not a bad character at offset 0.
TEST(Base64, DecodingAcceptsOnlyTheStrictForm) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYg", "error: invalid length 6"},                          // padding left out
      {"Zm9vYg=", "error: invalid length 7"},
      {" Zm9vYmFy", "error: invalid length 9"},
      {"Zm9v YmE", "error: invalid character at offset 4"},           // a blank inside
      {"Zm9v\nYmE", "error: invalid character at offset 4"},
      {"Zm=vYmFy", "error: invalid character at offset 2"},           // "=" inside
      {"Zm9vYh==", "error: non-zero trailing bits at offset 5"},
      {"Zm9vYmF=", "error: non-zero trailing bits at offset 6"},
      {"Zm9-YmFy", "error: invalid character at offset 3"},           // URL alphabet
      {"====", "error: invalid character at offset 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded_text(c.text), c.expected) << c.text;
}

TEST(Base64Url, KnownVectorsWithoutPadding) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe", "-__-"},
  };
  // Each vector must encode to its text and decode back to the same bytes, so the mapping has to
  // be exact in both directions.
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(core::base64url_encode(plain), encoded);
    EXPECT_EQ(core::base64url_decode(encoded), plain) << encoded;
  }
  // The URL decoder returns nullopt, with no message, for padding, for + and / from the standard
  // alphabet, for lengths of 1 or 5 (remainder 1 mod 4) and for blanks.
  for (const char* text : {"Zg==", "Zm9v+", "Zm9/", "Z", "Zm9vY", "Zm 9v"})
    EXPECT_EQ(core::base64url_decode(text), std::nullopt) << text;
}

}  // namespace

