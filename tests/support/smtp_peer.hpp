// The local SMTP server (tests/peers/smtp.js, started by scripts/test.sh) from a test: its
// listeners, logins registered for the test, and what it received (AUTH attempts and whole
// messages). Tests keep apart by user names and recipients of their own. One test thread
// uses an instance.
#pragma once

#include <string>
#include <vector>

#include "core/http_client.hpp"
#include "core/json.hpp"

namespace testing_support {

class SmtpPeer {
 public:
  SmtpPeer();

  static bool running();
  static std::string host();  // "localhost"
  static int port();          // STARTTLS under the test authority
  static int plain_port();    // no STARTTLS offered
  static int untrusted_port();  // STARTTLS with a certificate nobody trusts

  // A user name and a recipient no other test uses ("<stem>-<pid>-<n>").
  static std::string unique(const std::string& stem);

  void add_login(const std::string& username, const std::string& password);
  // AUTH attempts [{listener, username, password, ok, secure}] with that user name.
  std::vector<core::Json> auths_of(const std::string& username);
  // Messages [{listener, username, from, to, secure, raw}] with `address` among the recipients.
  std::vector<core::Json> messages_to(const std::string& address);

 private:
  core::Json log();

  std::string control_;
  core::HttpClient http_;
};

// Fails the current test unless the SMTP server is running.
#define ZZ_REQUIRE_SMTP()                                  \
  ASSERT_TRUE(::testing_support::SmtpPeer::running())      \
      << "the local SMTP server is not running: run the tests with scripts/test.sh"

}  // namespace testing_support
