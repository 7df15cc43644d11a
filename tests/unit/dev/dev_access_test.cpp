// The developer access check and its command.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/command_table.hpp"
#include "auth/current_session.hpp"
#include "dev/dev_access.hpp"

namespace {

using Strings = std::vector<std::string>;

auth::AuthSession session_with(std::optional<std::string> email, std::optional<bool> verified = true) {
  auth::AuthSession s;
  s.user.sub = "auth0|dev";
  s.user.email = std::move(email);
  s.user.email_verified = verified;
  s.expires_at = 1;  // long past: the check does not look at it
  return s;
}

TEST(DeveloperEmails, AreSplitTrimmedAndLowerCased) {
  EXPECT_EQ(dev::developer_emails(""), Strings{});
  EXPECT_EQ(dev::developer_emails(" , ,, "), Strings{});
  EXPECT_EQ(dev::developer_emails("a@x.org, B@Y.ORG"), (Strings{"a@x.org", "b@y.org"}));
  EXPECT_EQ(dev::developer_emails("\t  Dev@Example.COM  \n"), Strings{"dev@example.com"});
  EXPECT_EQ(dev::developer_emails("ÄRZTIN@Example.de"), Strings{"ärztin@example.de"});
}

TEST(DevAccess, AdmitsOnlyAListedVerifiedAddress) {
  const Strings developers = dev::developer_emails("dev@example.com, ärztin@example.de");
  struct Case {
    std::optional<auth::AuthSession> session;
    std::expected<std::string, std::string> answer;
  };
  const std::string denied = "Access denied: Dev account required";
  const Case cases[] = {
      {std::nullopt, std::unexpected("Not authenticated")},
      {session_with(std::nullopt), std::unexpected("No email in session")},
      {session_with(std::nullopt, false), std::unexpected("No email in session")},
      {session_with("dev@example.com"), "dev@example.com"},
      {session_with("DEV@Example.Com"), "DEV@Example.Com"},  // the session's own letter case
      {session_with("ÄRZTIN@EXAMPLE.DE"), "ÄRZTIN@EXAMPLE.DE"},
      {session_with(" dev@example.com"), std::unexpected(denied)},
      {session_with("dev@example.com "), std::unexpected(denied)},
      {session_with("other@example.com"), std::unexpected(denied)},
      {session_with("dev@example.com", false), std::unexpected(denied)},
      {session_with("dev@example.com", std::nullopt), std::unexpected(denied)},
  };
  for (const auto& c : cases) {
    const std::string label = c.session ? c.session->user.email.value_or("<no email>") : "<no session>";
    EXPECT_EQ(dev::check_dev_access(c.session, developers), c.answer) << label;
  }
  EXPECT_EQ(dev::check_dev_access(session_with("dev@example.com"), {}), std::unexpected(denied));
}

class DevCheckAccess : public ::testing::Test {
 protected:
  void TearDown() override {
    auth::CURRENT_SESSION.lock()->reset();
    unsetenv("DEVELOPER_EMAILS");
  }
  static bool answer() {
    const app::Command* command = app::find_command("dev_check_access");
    app::CommandContext context;
    auto result = command->handler(app::Args(core::Json::object()), context);
    EXPECT_TRUE(result.has_value());
    return result.value().get<bool>();
  }
};

TEST_F(DevCheckAccess, AnswersFromTheCurrentSessionAndTheSettingReadNow) {
  EXPECT_EQ(dev::verify_dev_access(), std::unexpected(std::string("Not authenticated")));
  EXPECT_FALSE(answer());

  *auth::CURRENT_SESSION.lock() = session_with("Dev@Example.com");
  EXPECT_EQ(dev::verify_dev_access(), std::unexpected(std::string("Access denied: Dev account required")));
  EXPECT_FALSE(answer());

  setenv("DEVELOPER_EMAILS", "someone@example.com, DEV@example.com", 1);
  EXPECT_EQ(dev::verify_dev_access(), "Dev@Example.com");
  EXPECT_TRUE(answer());

  *auth::CURRENT_SESSION.lock() = session_with(std::nullopt);
  EXPECT_EQ(dev::verify_dev_access(), std::unexpected(std::string("No email in session")));
  EXPECT_FALSE(answer());
}

}  // namespace
