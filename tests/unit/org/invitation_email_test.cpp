// The invitation e-mail's texts and its link: the values unchanged in the subject and the
// plain text, escaped in the HTML, and no link (so no e-mail) without INVITE_URL_BASE.
#include <gtest/gtest.h>

#include <cstdlib>

#include "org/invitation_email.hpp"
#include "org/invitation_link.hpp"

namespace {

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  // Counts matches that do not overlap by resuming the search just past each match found.
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

TEST(InvitationEmail, PlainTextAndSubjectTakeTheValuesAsTheyAre) {
  const auto email = org::invitation_email({.recipient = " Ivy@Example.com",
                                            .inviter_name = "Olive Owner",
                                            .organization_name = "Smith & <Sons>",
                                            .role = "paralegal",
                                            .link = "https://app.example/invite/tok-1"});
  // The recipient keeps its leading space and capital letters; nothing is trimmed or lower-cased.
  EXPECT_EQ(email.recipient, " Ivy@Example.com");
  // The subject and the plain text keep &, < and > raw because they are not HTML.
  EXPECT_EQ(email.subject, "You've been invited to join Smith & <Sons> on Zizivido");
  EXPECT_EQ(email.text_body,
            "You've been invited to join Smith & <Sons> on Zizivido!\n"
            "\n"
            "Olive Owner has invited you to join as a paralegal.\n"
            "\n"
            "Accept your invitation: https://app.example/invite/tok-1\n"
            "\n"
            "This invitation expires in 7 days.");
}

TEST(InvitationEmail, TheHtmlEscapesEveryValueAndCarriesTheLinkTwice) {
  // Every value, the link included, holds HTML-special characters, so the escaping of each one can
  // be checked.
  const auto email = org::invitation_email({.recipient = "ivy@example.com",
                                            .inviter_name = "O'Neil \"Ol\" <b>",
                                            .organization_name = "Smith & <Sons>",
                                            .role = "<script>",
                                            .link = "https://app.example/invite/a&b"});
  const std::string& html = email.html_body;
  EXPECT_TRUE(html.starts_with("\n<!DOCTYPE html>\n<html>\n<head>\n    <style>\n")) << html;
  EXPECT_TRUE(html.ends_with("</body>\n</html>\n")) << html;
  // The apostrophe is written as &#39; and double quotes as &quot;.
  EXPECT_NE(html.find("<p><strong>O&#39;Neil &quot;Ol&quot; &lt;b&gt;</strong> has invited you to join "
                      "<strong>Smith &amp; &lt;Sons&gt;</strong> on Zizivido.</p>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p>Your role will be: <span class=\"role\">&lt;script&gt;</span></p>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"https://app.example/invite/a&amp;b\" class=\"button\">Accept Invitation</a>"),
            std::string::npos);
  EXPECT_NE(html.find("Or copy this link: <code>https://app.example/invite/a&amp;b</code>"), std::string::npos);
  // The link appears twice, in the button's href and in the copyable code, and it is escaped both
  // times.
  EXPECT_EQ(occurrences(html, "https://app.example/invite/a&amp;b"), 2u);
  // No raw tag from the role and no raw ampersand from the organization name survive.
  EXPECT_EQ(occurrences(html, "<script>"), 0u);
  EXPECT_EQ(occurrences(html, "Smith & "), 0u);
  EXPECT_NE(html.find("<h1 style=\"margin: 0;\">\u2696\uFE0F Zizivido</h1>"), std::string::npos);
  // The stylesheet's header line is checked exactly, indentation included.
  EXPECT_NE(html.find("        .header { background: #2563eb; color: white; padding: 20px; border-radius: 8px 8px 0 0; }\n"),
            std::string::npos);
}

class InviteUrlBase : public ::testing::Test {
 protected:
  // Clears the variable after each test so a value set here cannot reach other tests.
  void TearDown() override { unsetenv("INVITE_URL_BASE"); }
};

// Surrounding white space is trimmed and all trailing slashes are removed. A value that this
// leaves empty, such as "/", gives no base.
TEST_F(InviteUrlBase, IsTheOriginWithoutTrailingSlashesOrNoneWhenUnsetOrBlank) {
  // When the variable is unset there is no base, and so no link.
  unsetenv("INVITE_URL_BASE");
  EXPECT_EQ(org::invite_url_base(), std::nullopt);
  struct Case {
    const char* value;
    std::optional<std::string> base;
  } cases[] = {
      {"https://app.example", "https://app.example"},
      {"https://app.example/", "https://app.example"},
      {" https://app.example/firm// ", "https://app.example/firm"},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& c : cases) {
    setenv("INVITE_URL_BASE", c.value, 1);
    EXPECT_EQ(org::invite_url_base(), c.base) << c.value;
  }
  // The link is the base, then /invite/, then the token as given.
  EXPECT_EQ(org::invitation_link("https://app.example", "0b9c-tok"), "https://app.example/invite/0b9c-tok");
}

}  // namespace
