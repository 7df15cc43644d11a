// The local identity provider that scripts/test.sh starts (tests/peers/idp.js): its
// address, its control requests, and a sign-in walked through its redirects the way the
// sign-in window would, with no form. A test that needs it fails when it is not running.
// Each instance steers one client of the provider, so tests that run side by side, each
// with a client id of its own, do not meet. One test thread uses an instance.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/http_client.hpp"
#include "core/json.hpp"

namespace testing_support {

class IdpPeer {
 public:
  // ZZ_IDP_URL; empty when the provider was not started.
  static std::string url();

  // Steers `client_id` (default: AUTH0_CLIENT_ID, the client of the program's settings).
  explicit IdpPeer(std::string client_id = "");

  // A client id no other test uses; the provider knows every id starting with "zz-".
  static std::string unique_client_id();

  const std::string& client_id() const { return client_id_; }

  // POSTs `body` with this client's id to /control/<name>; throws unless the answer is 200.
  core::Json control(const std::string& name, const core::Json& body = core::Json::object());
  // Forgets this client's queued identities and failures, request log and TTL setting.
  void reset() { control("reset"); }

  // A token over `payload` signed as `key` says: "published" (the key the key set shows),
  // "unpublished", "wrong_signature" (another key under the published key's id) or "hs256".
  std::string mint(const core::Json& payload, const std::string& key = "published");
  // The same over payload bytes given as they are (for claims that occur twice).
  std::string mint_text(const std::string& payload_text, const std::string& key = "published");

  // Follows the provider's redirects from an authorization URL until one leads to
  // `redirect_uri`, keeping the provider's cookies, and returns that last address.
  std::string sign_in(const std::string& authorize_url, const std::string& redirect_uri);

  // How many requests of this client the provider served for `path` since the last reset.
  int requests_to(const std::string& path);

  const core::HttpClient& http() const { return http_; }

 private:
  std::string base_;
  std::string client_id_;
  core::HttpClient http_;
};

// Fails the current test unless the identity provider is running.
#define ZZ_REQUIRE_IDP()                                                                  \
  ASSERT_FALSE(::testing_support::IdpPeer::url().empty())                                 \
      << "the local identity provider is not running: run the tests with scripts/test.sh"

// The value of query parameter `name` in `url` (decoded), or "" when absent.
std::string query_param(const std::string& url, const std::string& name);

}  // namespace testing_support
