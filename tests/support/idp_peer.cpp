/*
 * Drives the local identity provider over HTTP. Every control request goes to the base address
 * read from ZZ_IDP_URL and carries this instance's client id. Transport failures and non-200
 * answers become exceptions. sign_in walks redirects with a fresh cookie jar and stops at the
 * redirect address. query_param is a standalone helper for reading values from the address that
 * sign_in returns.
 */
#include "support/idp_peer.hpp"

#include <curl/curl.h>

#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>

#include "core/env_var.hpp"
#include "walk/redirect_walk.hpp"

namespace testing_support {

using core::Json;

std::string IdpPeer::url() { return core::env_text("ZZ_IDP_URL").value_or(""); }

// An empty argument falls back to AUTH0_CLIENT_ID, and to "" when that is unset. The client does
// not follow redirects itself, so sign_in can judge each hop.
IdpPeer::IdpPeer(std::string client_id)
    : base_(url()),
      client_id_(client_id.empty() ? core::env_text("AUTH0_CLIENT_ID").value_or("") : std::move(client_id)),
      http_(core::HttpClientOptions{.timeout = std::chrono::seconds(20), .follow_redirects = false}) {}

std::string IdpPeer::unique_client_id() {
  static std::atomic<int> counter{0};
  // The process id keeps ids of test processes running side by side apart, and the counter keeps
  // instances within one process apart: for example "zz-test-4242-1", then "zz-test-4242-2".
  return "zz-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

Json IdpPeer::control(const std::string& name, const Json& body) {
  Json request = body;
  // Set after copying, so any client_id in `body` is overridden by this instance's.
  request["client_id"] = client_id_;
  auto response = http_.post_json(base_ + "/control/" + name, request);
  if (!response) throw std::runtime_error("identity provider unreachable: " + response.error().text);
  if (response->status != 200) throw std::runtime_error("identity provider control " + name + ": " + response->body);
  return Json::parse(response->body);
}

std::string IdpPeer::mint(const Json& payload, const std::string& key) {
  return control("mint", {{"payload", payload}, {"key", key}})["token"];
}

std::string IdpPeer::mint_text(const std::string& payload_text, const std::string& key) {
  return control("mint", {{"payload_text", payload_text}, {"key", key}})["token"];
}

std::string IdpPeer::sign_in(const std::string& authorize_url, const std::string& redirect_uri) {
  CookieJar cookies;
  auto end = walk_redirects(http_, cookies, authorize_url,
                            [&](const std::string& url) { return !url.starts_with(redirect_uri); });
  // Only a Cancelled end counts as reaching the redirect address, and its url is returned. Any
  // other end throws with the walk's detail.
  if (end.how == WalkEnd::How::Cancelled) return end.url;
  throw std::runtime_error("sign-in did not reach the redirect address: " + end.detail);
}

int IdpPeer::requests_to(const std::string& path) {
  int count = 0;
  for (const auto& request : control("requests"))
    if (request["path"] == path) ++count;
  return count;
}

std::string query_param(const std::string& url, const std::string& name) {
  auto query = url.find('?');
  if (query == std::string::npos) return "";
  std::string rest = url.substr(query + 1);
  std::size_t start = 0;
  // `<=` still examines an empty pair after a trailing '&'. Example: for "x?a=1&b=%20y" and name
  // "b", the pair "a=1" is skipped, start moves to 4, and "b=%20y" yields " y". The prefix
  // includes '=', so "ab=1" is no match for "b".
  while (start <= rest.size()) {
    auto end = rest.find('&', start);
    std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (pair.starts_with(name + "=")) {
      int length = 0;
      char* decoded = curl_easy_unescape(nullptr, pair.c_str() + name.size() + 1, 0, &length);
      std::string value(decoded, static_cast<std::size_t>(length));
      curl_free(decoded);
      return value;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

}  // namespace testing_support
