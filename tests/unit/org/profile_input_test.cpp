// The settings screens' input rules: trimming of Unicode white space, lengths in characters
// rather than bytes, blank optional texts as null, and the 6-or-9-digit Mailer ID.
#include <gtest/gtest.h>

#include "org/profile_input.hpp"

namespace {

const std::string kRequired = "Organization name is required";
const std::string kTooLong = "Organization name cannot exceed 200 characters";
const std::string kMailerId = "USPS Mailer ID must be 6 or 9 digits";
const std::string kNames = "First name and last name are required";
const std::string kNameTooLong = "Name cannot exceed 100 characters";

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Trimming covers Unicode white space but keeps inner spaces, and it runs before the length check,
// so 200 letters with spaces around them pass. The limit counts characters, so 200 two-byte or
// four-byte characters pass while 201 fail.
TEST(ProfileInput, OrganizationNamesAreTrimmedAndCountedInCharacters) {
  struct Case {
    std::string input, expected;  // expected: the stored name, or the refusal
  } cases[] = {
      {"  Acme Law  ", "Acme Law"},
      {"\t\n Acme\u00A0Law \u3000", "Acme\u00A0Law"},  // tab, no-break and ideographic spaces trimmed
      {"", kRequired},
      {"   ", kRequired},
      {"\u2003\u00A0", kRequired},
      {repeat("a", 200), repeat("a", 200)},
      {" " + repeat("a", 200) + " ", repeat("a", 200)},
      {repeat("a", 201), kTooLong},
      {repeat("\u00E9", 200), repeat("\u00E9", 200)},  // 400 bytes, 200 characters
      {repeat("\u00E9", 201), kTooLong},
      {repeat("\U0001F600", 200), repeat("\U0001F600", 200)},  // 800 bytes
  };
  for (const auto& c : cases) {
    auto name = org::organization_name(c.input);
    // The refusal text is compared in the same place as the name, so a refusal where a name was
    // expected shows as a mismatch.
    EXPECT_EQ(name ? *name : name.error(), c.expected) << c.input;
  }
}

TEST(ProfileInput, BlankOptionalTextsAreNull) {
  // Absent and blank inputs both become null, and blank includes the line separator and the
  // no-break space.
  EXPECT_EQ(org::optional_text(std::nullopt), std::nullopt);
  for (const char* blank : {"", " ", "\t\r\n", "\u2028\u00A0"}) EXPECT_EQ(org::optional_text(blank), std::nullopt) << blank;
  // Only the ends are trimmed; the inner newline and spaces stay.
  EXPECT_EQ(org::optional_text(" 1 Main St\n Springfield "), "1 Main St\n Springfield");
  EXPECT_EQ(org::optional_text(repeat("x", 5000)), repeat("x", 5000));  // no length limit
}

// After trimming, the text must be exactly 6 or 9 ASCII digits, so inner spaces, signs, letters
// and digits from other scripts are refused. Null, empty and blank inputs are accepted and stored
// as null.
TEST(ProfileInput, MailerIdsAreSixOrNineAsciiDigitsOrNull) {
  struct Case {
    std::optional<std::string> input;
    std::optional<std::string> stored;  // when accepted
    bool accepted;
  } cases[] = {
      {"123456", "123456", true},
      {" 123456 ", "123456", true},
      {"123456789", "123456789", true},
      {"\u00A0987654321\t", "987654321", true},
      {std::nullopt, std::nullopt, true},
      {"", std::nullopt, true},
      {"    ", std::nullopt, true},
      {"12345", {}, false},
      {"1234567", {}, false},
      {"12345678", {}, false},
      {"1234567890", {}, false},
      {"12345678a", {}, false},
      {"123 456", {}, false},
      {"-12345", {}, false},
      {"\u0661\u0662\u0663\u0664\u0665\u0666", {}, false},  // Arabic-Indic digits
      {"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", {}, false},  // full-width digits
  };
  for (const auto& c : cases) {
    auto id = org::usps_mailer_id(c.input);
    // A null input gets a label so its failure message stays readable.
    const std::string label = c.input.value_or("<null>");
    // ASSERT stops the test at the first mismatch, so the lines below never read the wrong
    // alternative of id.
    ASSERT_EQ(id.has_value(), c.accepted) << label;
    if (c.accepted)
      EXPECT_EQ(*id, c.stored) << label;
    else
      EXPECT_EQ(id.error(), kMailerId) << label;
  }
}

// Both names are checked for presence before either is checked for length, so an empty first name
// with a 150-character last name reports the missing name. Each limit is 100 characters, not
// bytes.
TEST(ProfileInput, PersonNamesAreTrimmedAndOneToAHundredCharactersEach) {
  struct Case {
    std::string first, last, expected;  // expected: "first|last", or the refusal
  } cases[] = {
      {" Ada ", "\tLovelace\n", "Ada|Lovelace"},
      {"", "Lovelace", kNames},
      {"Ada", "  ", kNames},
      {"", repeat("b", 150), kNames},  // the missing name is told before the long one
      {repeat("a", 100), repeat("b", 100), repeat("a", 100) + "|" + repeat("b", 100)},
      {repeat("\u00FC", 100), "Z", repeat("\u00FC", 100) + "|Z"},
      {repeat("a", 101), "B", kNameTooLong},
      {"A", repeat("\u00FC", 101), kNameTooLong},
  };
  for (const auto& c : cases) {
    auto names = org::person_name(c.first, c.last);
    // Joins the pair with | so that one string can be compared with either the names or the
    // refusal.
    EXPECT_EQ(names ? names->first + "|" + names->second : names.error(), c.expected) << c.first << "/" << c.last;
  }
}

}  // namespace
