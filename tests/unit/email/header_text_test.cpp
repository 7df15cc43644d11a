// Header values of outgoing mail: line breaks removed, non-ASCII text as RFC 2047 words that
// decode back to the text, and display names quoted or encoded as they need.
#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "email/header_text.hpp"

namespace {

using email::encoded_header_text;
using email::mailbox_header;

// The text of encoded words "=?UTF-8?B?...?=" joined by folding white space.
std::string decoded(const std::string& value) {
  std::string out;
  std::size_t at = 0;
  while ((at = value.find("=?UTF-8?B?", at)) != std::string::npos) {
    const std::size_t end = value.find("?=", at + 10);
    EXPECT_LE(end - at + 2, 75u) << "an encoded word is longer than 75 characters";
    auto bytes = core::decode_base64(value.substr(at + 10, end - at - 10));
    EXPECT_TRUE(bytes);
    if (bytes) out.append(bytes->begin(), bytes->end());
    at = end + 2;
  }
  return out;
}

TEST(HeaderText, PlainAsciiStaysAndLineBreaksGo) {
  EXPECT_EQ(encoded_header_text("You've been invited to join Smith & <Sons> on Zizivido"),
            "You've been invited to join Smith & <Sons> on Zizivido");
  EXPECT_EQ(encoded_header_text("Acme\r\nBcc: evil@example.com"), "AcmeBcc: evil@example.com");
  EXPECT_EQ(encoded_header_text("a\nb\rc"), "abc");
}

TEST(HeaderText, OtherTextBecomesEncodedWordsOnCharacterBoundaries) {
  const std::string subject = "You've been invited to join Müller & Söhne ⚖️ on Zizivido";
  const std::string value = encoded_header_text(subject);
  EXPECT_TRUE(value.starts_with("=?UTF-8?B?")) << value;
  EXPECT_EQ(decoded(value), subject);

  // Long text folds onto continuation lines, each word a whole number of characters.
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "Zoë ";
  const std::string folded = encoded_header_text(long_text + "\r\nBcc: x@example.com");
  EXPECT_NE(folded.find("\r\n "), std::string::npos);
  EXPECT_EQ(folded.find("\r\nB"), std::string::npos);
  EXPECT_EQ(decoded(folded), long_text + "Bcc: x@example.com");
}

TEST(HeaderText, MailboxesQuoteOrEncodeTheirNames) {
  EXPECT_EQ(mailbox_header({std::nullopt, "ivy@example.com"}), "ivy@example.com");
  EXPECT_EQ(mailbox_header({"Zizivido", "firm@example.com"}), "Zizivido <firm@example.com>");
  EXPECT_EQ(mailbox_header({"J. Smith, Esq.", "js@example.com"}), "\"J. Smith, Esq.\" <js@example.com>");
  EXPECT_EQ(mailbox_header({"Say \"hi\"", "a@example.com"}), "\"Say \\\"hi\\\"\" <a@example.com>");
  const std::string encoded = mailbox_header({"Zoë Müller", "zoe@example.com"});
  EXPECT_TRUE(encoded.ends_with(" <zoe@example.com>")) << encoded;
  EXPECT_EQ(decoded(encoded), "Zoë Müller");
}

}  // namespace
