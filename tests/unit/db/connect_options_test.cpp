#include "db/connect_options.hpp"

#include <gtest/gtest.h>

namespace {

std::string value_of(const db::ConnectOptions& options, const std::string& key) {
  for (const auto& [k, v] : options.values())
    if (k == key) return v;
  return "<unset>";
}

TEST(ConnectOptions, ReadsTheUrlsPartsAndQueryParameters) {
  auto options = db::ConnectOptions::parse("postgresql://app:p%40ss@db.example:6543/leads?sslmode=require");
  ASSERT_TRUE(options) << options.error().message;
  EXPECT_EQ(value_of(*options, "user"), "app");
  EXPECT_EQ(value_of(*options, "password"), "p@ss");
  EXPECT_EQ(value_of(*options, "host"), "db.example");
  EXPECT_EQ(value_of(*options, "port"), "6543");
  EXPECT_EQ(value_of(*options, "dbname"), "leads");
  EXPECT_EQ(value_of(*options, "sslmode"), "require");
  EXPECT_EQ(value_of(*options, "client_encoding"), "UTF8");
  EXPECT_TRUE(db::ConnectOptions::parse("postgres://h/d"));
}

TEST(ConnectOptions, ParseErrorsQuoteNothingOfTheUrl) {
  for (std::string url : {"postgres://user:Sup3rSecret%zz@db.example/app", "postgres://user:Sup3rSecret@db.example/app?bogus=1",
                          "postgres://user:Sup3rSecret@db.example:notaport/app?sslmode=require&x",
                          "host=db.example password=Sup3rSecret", "Sup3rSecret"}) {
    auto options = db::ConnectOptions::parse(url);
    ASSERT_FALSE(options) << url;
    EXPECT_TRUE(options.error().message.starts_with("invalid connection URL")) << options.error().message;
    EXPECT_EQ(options.error().message.find("Sup3rSecret"), std::string::npos) << options.error().message;
    EXPECT_EQ(options.error().message.find("db.example"), std::string::npos) << options.error().message;
  }
}

TEST(ConnectOptions, ScrubRemovesHostsUsersPasswordsAndQuotedParts) {
  auto options = db::ConnectOptions::parse("postgres://zz_user:hunter2pw@db1.example,db2.example:5432/app");
  ASSERT_TRUE(options);
  std::string message =
      "connection to server at \"db1.example\" (10.1.2.3), port 5432 failed: FATAL:  password authentication "
      "failed for user \"zz_user\"\nconnection to server at db2.example failed: hunter2pw\n\tretry?\n";
  EXPECT_EQ(options->scrub(message),
            "connection to server at \"***\" (10.1.2.3), port 5432 failed: FATAL: password authentication failed "
            "for user \"***\" connection to server at *** failed: *** retry?");
}

TEST(ScrubQuoted, ReplacesEveryQuotedFragmentEvenAnUnclosedOne) {
  EXPECT_EQ(db::scrub_quoted("a \"b\" c \"d"), "a \"***\" c \"***\"");
  EXPECT_EQ(db::scrub_quoted("  plain\n"), "plain");
}

}  // namespace
