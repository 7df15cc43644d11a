/*
 * Starts the harness on fresh databases, pointed at this instance's own identity-provider client,
 * then signs in through the program's auth_login command. ok and err turn unexpected answer shapes
 * into test failures without throwing. set_role writes the role straight into the application
 * database.
 */
#include "support/signed_in_harness.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_support {

using core::Json;

SignedInHarness::SignedInHarness(const std::string& subject, const decltype(HarnessOptions::env)& env) {
  auto options = databases.harness_options();
  // Points the harness at this instance's unique client, so the identity queued by sign_in_as is
  // the one the provider hands out.
  options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
  options.env.insert(options.env.end(), env.begin(), env.end());
  harness = std::make_unique<HarnessProcess>(options);
  sign_in_as(subject, "owner@example.com", "Olive", "Owner");
}

void SignedInHarness::sign_in_as(const std::string& subject, const std::string& email, const std::string& given_name,
                                 const std::string& family_name) {
  // Signs out first, since this runs both at construction and later, when switching users.
  harness->call("auth_logout");
  // Queues the identity that the provider serves on this client's next sign-in.
  idp.control("identity", {{"sub", subject},
                           {"email", email},
                           {"given_name", given_name},
                           {"family_name", family_name},
                           {"metadata", Json::object()}});
  Json login = harness->call("auth_login");
  // A failed sign-in throws rather than adding a test failure, because nothing after it can run.
  if (!login.contains("ok")) throw std::runtime_error("sign-in failed: " + login.dump());
  user_id = login["ok"]["user"]["id"];
  tenant_id = login["ok"]["tenant"]["id"];
}

Json SignedInHarness::ok(const std::string& cmd, const Json& args) {
  Json answer = harness->call(cmd, args);
  if (!answer.contains("ok")) ADD_FAILURE() << cmd << " " << args.dump() << " answered " << answer.dump();
  // A null Json comes back when the answer lacks "ok".
  return answer.value("ok", Json());
}

std::string SignedInHarness::err(const std::string& cmd, const Json& args) {
  Json answer = harness->call(cmd, args);
  if (!answer.contains("err")) {
    ADD_FAILURE() << cmd << " " << args.dump() << " answered " << answer.dump();
    // "<ok>" is the same marker that error_of uses for a successful result.
    return "<ok>";
  }
  return answer["err"];
}

void SignedInHarness::set_role(const std::string& role) {
  // The role, user_id and tenant_id bind to $1, $2 and $3 in that order.
  databases.app.exec("UPDATE user_tenants SET role = $1 WHERE user_id = $2 AND tenant_id = $3",
                     {role, user_id, tenant_id});
}

}  // namespace testing_support
