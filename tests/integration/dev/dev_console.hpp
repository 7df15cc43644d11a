// The command harness signed in through the local identity provider, first as Olive (a
// self-registered admin, no developer) and then as Dana, whose verified address is listed in
// DEVELOPER_EMAILS (in other letter case). For the developer console's integration tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "support/signed_in_harness.hpp"

namespace testing_support {

class DevConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    // The harness inherits the setting; the check reads it at every command.
    setenv("DEVELOPER_EMAILS", "someone@example.org, Dana@Example.com", 1);
    signed_in = std::make_unique<SignedInHarness>();
    olive_id = signed_in->user_id;
    olive_tenant = signed_in->tenant_id;
    as_dana();
    dana_id = signed_in->user_id;
    dana_tenant = signed_in->tenant_id;
  }
  void TearDown() override { unsetenv("DEVELOPER_EMAILS"); }

  void as_dana() { signed_in->sign_in_as("auth0|dana", "dana@example.com", "Dana", "Developer"); }
  void as_olive() { signed_in->sign_in_as("auth0|signed-in-user", "owner@example.com", "Olive", "Owner"); }

  TestDatabase& app() { return signed_in->databases.app; }
  core::Json ok(const std::string& cmd, const core::Json& args = core::Json::object()) {
    return signed_in->ok(cmd, args);
  }
  std::string err(const std::string& cmd, const core::Json& args = core::Json::object()) {
    return signed_in->err(cmd, args);
  }
  core::Json call(const std::string& cmd, const core::Json& args = core::Json::object()) {
    return signed_in->harness->call(cmd, args);
  }

  std::unique_ptr<SignedInHarness> signed_in;
  std::string olive_id, olive_tenant, dana_id, dana_tenant;
};

}  // namespace testing_support
