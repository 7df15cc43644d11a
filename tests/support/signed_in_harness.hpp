// The command harness on fresh databases, signed in through the local identity provider as
// a new self-registered user: the admin of a tenant of its own on plan "free". For tests of
// tenant commands along the program's own sign-in path. One test thread uses an instance.
#pragma once

#include <memory>
#include <string>

#include "core/json.hpp"
#include "support/harness_process.hpp"
#include "support/idp_peer.hpp"
#include "support/startup_databases.hpp"

namespace testing_support {

class SignedInHarness {
 public:
  // Starts the harness (with `env` on top of the databases' settings) and signs in
  // `subject`; throws std::runtime_error when either fails (the identity provider must be
  // running: check with ZZ_REQUIRE_IDP first).
  explicit SignedInHarness(const std::string& subject = "auth0|signed-in-user",
                           const decltype(HarnessOptions::env)& env = {});

  // The answer's value; a failure of the test when the command answered an error.
  core::Json ok(const std::string& cmd, const core::Json& args = core::Json::object());
  // The answer's error text; a failure of the test when the command succeeded.
  std::string err(const std::string& cmd, const core::Json& args = core::Json::object());

  // Sets the signed-in user's role in its tenant ("admin", "member" or "viewer").
  void set_role(const std::string& role);

  // Signs out and signs in `subject` with that e-mail address (verified) and names, as a
  // self-registered user; user_id and tenant_id then are that user's. Throws when the
  // sign-in fails.
  void sign_in_as(const std::string& subject, const std::string& email, const std::string& given_name,
                  const std::string& family_name);

  StartupDatabases databases;
  IdpPeer idp{IdpPeer::unique_client_id()};
  std::unique_ptr<HarnessProcess> harness;
  std::string user_id;
  std::string tenant_id;
};

}  // namespace testing_support
