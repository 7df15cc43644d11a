// Mailboxes as the e-mail service reads them: bare addresses, names before angle brackets,
// quoted names, and the descriptions of what does not parse.
#include <gtest/gtest.h>

#include "email/mailbox.hpp"

namespace {

using email::Mailbox;
using email::parse_mailbox;

// Each case pairs raw text with the Mailbox it must give. Outer blanks are trimmed but the address
// keeps its letter case. Quotes around a name are removed and backslash escapes undone. Non-ASCII
// names are accepted. A bare "<address>" gives no name, and a domain without a dot such as
// localhost passes.
TEST(Mailbox, ReadsAddressesWithAndWithoutNames) {
  const std::pair<const char*, Mailbox> cases[] = {
      {"ivy@example.com", {std::nullopt, "ivy@example.com"}},
      {"  Ivy@Example.com  ", {std::nullopt, "Ivy@Example.com"}},
      {"Ivy Invitee <ivy@example.com>", {"Ivy Invitee", "ivy@example.com"}},
      {"<ivy@example.com>", {std::nullopt, "ivy@example.com"}},
      {"\"Smith, Jones\" <firm@example.com>", {"Smith, Jones", "firm@example.com"}},
      {"\"Say \\\"hi\\\"\" <a@b.example>", {"Say \"hi\"", "a@b.example"}},
      {"Zoë Müller <zoe@example.com>", {"Zoë Müller", "zoe@example.com"}},
      {"J. R. Firm <first.last+tag@mail.example-host.com>", {"J. R. Firm", "first.last+tag@mail.example-host.com"}},
      {"admin@localhost", {std::nullopt, "admin@localhost"}},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = parse_mailbox(text);
    // ASSERT_TRUE ends the whole test on the first failure and prints the parser's description, so
    // the dereference below only runs on a parsed value.
    ASSERT_TRUE(parsed) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, expected) << text;
  }
}

// Each description names where parsing stopped. A missing side of the @ comes first. Then come
// blanks or bad dots in the user part, and blanks, a leading hyphen, an empty label or a non-ASCII
// letter in the domain. An unclosed bracket, an unquoted comma or colon, or CR LF in a name all
// give the generic description. CR LF after a bare address is charged to the user part.
TEST(Mailbox, RefusesWhatIsNoMailboxWithTheParsersDescription) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Missing domain or user"},
      {"ivy", "Missing domain or user"},
      {"@example.com", "Missing domain or user"},
      {"ivy@", "Missing domain or user"},
      {"iv y@example.com", "Invalid email user"},
      {".ivy@example.com", "Invalid email user"},
      {"i..vy@example.com", "Invalid email user"},
      {"ivy@exa mple.com", "Invalid email domain"},
      {"ivy@-example.com", "Invalid email domain"},
      {"ivy@example..com", "Invalid email domain"},
      {"ivy@exämple.com", "Invalid email domain"},
      {"Ivy <ivy@example.com", "Invalid input found"},
      {"Smith, Jones <firm@example.com>", "Invalid input found"},
      {"Firm: Sales <firm@example.com>", "Invalid input found"},
      {"Firm\r\nBcc: x@example.com <firm@example.com>", "Invalid input found"},
      {"ivy@example.com\r\nBcc: x@example.com", "Invalid email user"},
  };
  for (const auto& [text, description] : cases) {
    auto parsed = parse_mailbox(text);
    // Reading error() is only meaningful on a failed result, hence the assertion first.
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), description) << text;
  }
}

}  // namespace
