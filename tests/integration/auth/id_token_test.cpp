// Identity tokens from the local identity provider: a real sign-in with PKCE and refresh,
// and minted tokens for each rule of the token reader.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "auth/auth_state.hpp"
#include "auth/id_token.hpp"
#include "core/base64.hpp"
#include "core/env_var.hpp"
#include "support/idp_peer.hpp"

namespace {

using auth::AuthConfig;
using auth::AuthState;
using core::Json;
using testing_support::IdpPeer;

// An unset variable gives an empty string, not an error.
std::string setting(const char* name) { return core::env_text(name).value_or(""); }

class IdToken : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    // The namespace read from AUTH_CLAIM_NAMESPACE decides which claims count as the custom ones.
    state = std::make_unique<AuthState>(config(), ns);
  }
  void TearDown() override {
    // The provider peer is reset only when a provider URL is configured.
    if (!IdpPeer::url().empty()) idp.reset();
  }
  AuthConfig config() const { return AuthConfig::auth0(client_id, setting("AUTH0_DOMAIN"), std::nullopt); }

  // A payload that passes every rule; tests change what they look at.
  Json claims() const {
    const auto now = auth::unix_now();
    // Valid for ten minutes from now; each test removes or overwrites only the claim it checks.
    return {{"sub", "auth0|minted"}, {"aud", client_id}, {"iat", now}, {"exp", now + 600}};
  }
  std::expected<auth::UserInfo, auth::AuthError> read(const Json& payload, const std::string& key = "published") {
    // Signs with the key named "published" by default; the refusal cases pass other key names to
    // mint.
    return state->get_user_info(idp.mint(payload, key));
  }
  // Returns "<accepted>" instead of failing outright, so a token that should have been refused
  // shows up as a text mismatch in the comparison. It also checks that every refusal is of the
  // TokenValidation kind.
  std::string refusal(const std::string& token) {
    auto user = state->get_user_info(token);
    if (user) return "<accepted>";
    EXPECT_EQ(user.error().kind, auth::AuthError::Kind::TokenValidation);
    return user.error().text();
  }

  // The code exchange of a sign-in, as the program's sign-in sends it.
  core::HttpResult exchange(const std::string& code, const std::string& verifier) {
    // The five fields in this order match the code exchange that sign_in_test.cpp checks field by
    // field.
    return idp.http().post_form(state->config.token_url(), {{"grant_type", "authorization_code"},
                                                            {"client_id", client_id},
                                                            {"code", code},
                                                            {"redirect_uri", state->config.redirect_uri},
                                                            {"code_verifier", verifier}});
  }
  // Signs in through the provider and returns the redirect the sign-in window would catch.
  std::string sign_in() {
    // get_auth_url creates the pending PKCE verifier and the expected state. exchange reads them
    // afterwards, so a sign-in must come before each exchange.
    auto url = state->get_auth_url();
    EXPECT_TRUE(url);
    return idp.sign_in(*url, state->config.redirect_uri);
  }
  auth::TokenResponse signed_in_tokens() {
    const std::string redirect = sign_in();
    // Uses the verifier of the latest get_auth_url call, which is the one whose challenge the
    // provider holds.
    auto answer = exchange(testing_support::query_param(redirect, "code"), state->pending_pkce()->code_verifier);
    EXPECT_TRUE(answer && answer->ok()) << (answer ? answer->body : answer.error().text);
    auto tokens = auth::TokenResponse::parse(answer->body);
    EXPECT_TRUE(tokens) << tokens.error();
    return *tokens;
  }

  // Declared before client_id, which reads it during initialisation.
  IdpPeer idp{IdpPeer::unique_client_id()};
  const std::string client_id = idp.client_id();
  // Optional here, but several tests dereference it, so those tests need the variable set.
  const std::optional<std::string> ns = core::env_text("AUTH_CLAIM_NAMESPACE");
  std::unique_ptr<AuthState> state;
};

TEST_F(IdToken, SignInWithPkceGivesTheChosenIdentityAndRefreshKeepsIt) {
  const Json alice = {{"sub", "auth0|alice"},
                           {"email", "Alice@Example.com"},
                           {"name", "Alice Liddell"},
                           {"given_name", "Alice"},
                           {"family_name", "Liddell"},
                           {"roles", {"viewer", "admin"}},
                           {"org_id", "org_42"},
                           {"company_name", "Liddell & Co"},
                           {"metadata", {{"self_registered", "false"}}}};
  // Queues this identity for the next sign-in only.
  idp.control("identity", alice);
  const std::string redirect = sign_in();
  EXPECT_EQ(testing_support::query_param(redirect, "state"), *state->expected_state());
  const std::string code = testing_support::query_param(redirect, "code");
  ASSERT_FALSE(code.empty()) << redirect;

  // The provider holds the client to its PKCE challenge.
  auto wrong = exchange(code, std::string(43, 'A'));
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 400) << wrong->body;

  // A queued identity is for one sign-in.
  idp.control("identity", alice);
  const std::string second = sign_in();
  auto answer = exchange(testing_support::query_param(second, "code"), state->pending_pkce()->code_verifier);
  ASSERT_TRUE(answer && answer->ok()) << (answer ? answer->body : answer.error().text);
  auto tokens = auth::TokenResponse::parse(answer->body);
  ASSERT_TRUE(tokens) << tokens.error();
  ASSERT_TRUE(tokens->id_token && tokens->refresh_token);

  auto user = state->get_user_info(*tokens->id_token);
  ASSERT_TRUE(user) << user.error().text();
  EXPECT_EQ(user->sub, "auth0|alice");
  EXPECT_EQ(user->email, "Alice@Example.com");
  // alice sets no email_verified, yet it reads true. The claim comes from the provider's token,
  // since a minted token without it reads as nullopt further down.
  EXPECT_EQ(user->email_verified, true);
  EXPECT_EQ(user->name, "Alice Liddell");
  // With no nickname claim, the nickname falls back to name.
  EXPECT_EQ(user->nickname, "Alice Liddell");
  EXPECT_EQ(user->given_name, "Alice");
  EXPECT_EQ(user->family_name, "Liddell");
  EXPECT_EQ(user->roles, (std::vector<std::string>{"viewer", "admin"}));
  EXPECT_EQ(user->org_id, "org_42");
  EXPECT_EQ(user->company_name, "Liddell & Co");
  EXPECT_EQ(user->metadata, (std::map<std::string, std::string>{{"self_registered", "false"}}));

  // A refresh sends only these three fields: no redirect_uri and no verifier.
  auto refreshed = idp.http().post_form(state->config.token_url(), {{"grant_type", "refresh_token"},
                                                                   {"client_id", client_id},
                                                                   {"refresh_token", *tokens->refresh_token}});
  ASSERT_TRUE(refreshed && refreshed->ok()) << (refreshed ? refreshed->body : refreshed.error().text);
  auto renewed = auth::TokenResponse::parse(refreshed->body);
  ASSERT_TRUE(renewed && renewed->id_token);
  auto again = state->get_user_info(*renewed->id_token);
  ASSERT_TRUE(again) << again.error().text();
  EXPECT_EQ(again->sub, "auth0|alice");
  EXPECT_EQ(again->roles, user->roles);
  // The refused exchange, the good one and the refresh, all of this test's client.
  EXPECT_EQ(idp.requests_to("/oauth/token"), 3);
}

TEST_F(IdToken, ExpiryAllowsSixtySecondsAndNotOneMore) {
  // A separate key cache built from the same base URL, so read_id_token can be called directly
  // with a key lookup by kid.
  auth::SigningKeys keys(state->config.base_url);
  auth::KeyLookup lookup = [&](std::string_view kid) { return keys.for_kid(kid); };
  const std::int64_t now = auth::unix_now();
  // age is the number of seconds since expiry, and a negative age lies in the future. 60 s past
  // expiry is still accepted, while 61 s is refused.
  for (auto [age, accepted] : {std::pair{-600, true}, {0, true}, {60, true}, {61, false}, {3600, false}}) {
    Json payload = claims();
    payload["exp"] = now - age;
    // now is passed explicitly, so the clock moving between minting and reading cannot shift a
    // case across the 60 s boundary.
    auto user = auth::read_id_token(idp.mint(payload), lookup, {client_id, ns, now});
    EXPECT_EQ(user.has_value(), accepted) << "expired " << age << " s ago";
    // The text is checked only for refused cases; an accepted case that failed is already reported
    // by the line above.
    if (!accepted && !user) {
      EXPECT_EQ(user.error(), "token expired");
    }
  }
}

TEST_F(IdToken, TokensBreakingARuleAreRefused) {
  const std::string valid = idp.mint(claims());
  // Only its payload is used, spliced into the last case.
  const std::string other_payload = idp.mint(Json{{"sub", "auth0|mallory"}, {"aud", client_id}, {"exp", auth::unix_now() + 600}});
  auto without = [&](const char* key) {
    Json p = claims();
    p.erase(key);
    return idp.mint(p);
  };
  auto with = [&](const std::string& key, Json value) {
    Json p = claims();
    p[key] = std::move(value);
    return idp.mint(p);
  };
  const std::string client = client_id;
  // Each text is the reader's message with the "Token validation failed: " prefix added by
  // get_user_info. The audience must match exactly, so a member with a trailing space fails. A
  // numeric-looking string exp is refused, and metadata values must be strings. A duplicate sub
  // needs mint_text, because a Json object cannot hold one key twice.
  const std::pair<std::string, std::string> cases[] = {
      {without("sub"), "Token validation failed: missing field `sub`"},
      {with("sub", nullptr), "Token validation failed: invalid type: null, expected a string"},
      {without("exp"), "Token validation failed: missing required claim: exp"},
      {with("exp", "9999999999"), "Token validation failed: claim exp: invalid type: string \"9999999999\", expected u64"},
      {without("aud"), "Token validation failed: missing required claim: aud"},
      {with("aud", "another-client"), "Token validation failed: invalid audience"},
      {with("aud", {"another-client", client + " "}), "Token validation failed: invalid audience"},
      {idp.mint(claims(), "unpublished"),
       "Token validation failed: the provider has published no signing key \"zz-unpublished\""},
      {idp.mint(claims(), "wrong_signature"), "Token validation failed: invalid signature"},
      {idp.mint(claims(), "hs256"), "Token validation failed: unsupported algorithm HS256"},
      {with(*ns + "metadata", {{"self_registered", true}}),
       "Token validation failed: invalid type: boolean `true`, expected a string"},
      {with(*ns + "metadata", {{"plan", "pro"}, {"seats", 5}}),
       "Token validation failed: invalid type: integer `5`, expected a string"},
      {with(*ns + "roles", "admin"), "Token validation failed: invalid type: string \"admin\", expected a sequence"},
      {with("email_verified", "true"), "Token validation failed: invalid type: string \"true\", expected a boolean"},
      {idp.mint_text(R"({"sub":"auth0|a","aud":")" + client + R"(","exp":9999999999,"sub":"auth0|b"})"),
       "Token validation failed: duplicate field `sub`"},
      // The payload of one token under the signature of another.
      {valid.substr(0, valid.find('.')) + other_payload.substr(other_payload.find('.'), other_payload.rfind('.') - other_payload.find('.')) +
           valid.substr(valid.rfind('.')),
       "Token validation failed: invalid signature"},
      {"not-a-token", "Token validation failed: malformed token: expected three parts separated by \".\""},
  };
  for (const auto& [token, text] : cases) EXPECT_EQ(refusal(token), text);
}

TEST_F(IdToken, ClaimsReadAsTheUserInformation) {
  Json p = claims();
  // An array audience is accepted when any one member is this client.
  p["aud"] = {"another-api", client_id};
  p["name"] = "Bob Builder";
  // A null email reads as absent, and so does the missing email_verified.
  p["email"] = nullptr;
  p["picture"] = "https://example.com/bob.png";
  p[*ns + "metadata"] = {{"self_registered", "1"}, {"plan", "pro"}};
  // Claims without the namespace are not the custom claims, whatever they hold.
  p["roles"] = "admin";
  p["org_id"] = 7;
  p["metadata"] = {{"n", 1}};
  p["company_name"] = false;
  auto user = read(p);
  ASSERT_TRUE(user) << user.error().text();
  EXPECT_EQ(user->sub, "auth0|minted");
  EXPECT_EQ(user->email, std::nullopt);
  EXPECT_EQ(user->email_verified, std::nullopt);
  EXPECT_EQ(user->nickname, "Bob Builder");
  // Compared as a std::map, so the order of the claims does not matter.
  EXPECT_EQ(user->metadata, (std::map<std::string, std::string>{{"plan", "pro"}, {"self_registered", "1"}}));
  EXPECT_EQ(user->roles, std::vector<std::string>{});
  EXPECT_EQ(user->org_id, std::nullopt);
  EXPECT_EQ(user->company_name, std::nullopt);

  p = claims();
  p["name"] = "Bob Builder";
  p["nickname"] = "bob";
  user = read(p);
  ASSERT_TRUE(user);
  // An explicit nickname wins over name.
  EXPECT_EQ(user->nickname, "bob");

  user = read(claims());
  ASSERT_TRUE(user);
  EXPECT_EQ(user->name, std::nullopt);
  EXPECT_EQ(user->nickname, std::nullopt);
  EXPECT_TRUE(user->roles.empty());
  EXPECT_TRUE(user->metadata.empty());

  // Without a configured namespace no claim counts as a custom one.
  p = claims();
  // The namespaced key is present, but plain was built without a namespace, so it is ignored.
  p[*ns + "roles"] = {"admin"};
  AuthState plain(config(), std::nullopt);
  auto unnamespaced = plain.get_user_info(idp.mint(p));
  ASSERT_TRUE(unnamespaced) << unnamespaced.error().text();
  EXPECT_TRUE(unnamespaced->roles.empty());
}

TEST_F(IdToken, TheProviderFailsAsTestsAskIt) {
  // Each "fail" control applies to the next matching request. A denial redirects with
  // error=access_denied and no code.
  idp.control("fail", {{"next", "deny"}});
  const std::string denied = sign_in();
  EXPECT_EQ(testing_support::query_param(denied, "error"), "access_denied") << denied;
  EXPECT_EQ(testing_support::query_param(denied, "code"), "");

  idp.control("fail", {{"next", "token_400"}});
  const std::string redirect = sign_in();
  auto refused = exchange(testing_support::query_param(redirect, "code"), state->pending_pkce()->code_verifier);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find("invalid_grant"), std::string::npos) << refused->body;

  idp.control("fail", {{"next", "expired_id_token"}});
  // The provider itself issues these faulty identity tokens; the refresh and exchange still
  // succeed.
  EXPECT_EQ(refusal(*signed_in_tokens().id_token), "Token validation failed: token expired");
  idp.control("fail", {{"next", "wrongly_signed_id_token"}});
  EXPECT_EQ(refusal(*signed_in_tokens().id_token), "Token validation failed: invalid signature");
  // Each failure was for one request only.
  auto user = state->get_user_info(*signed_in_tokens().id_token);
  EXPECT_TRUE(user) << user.error().text();
}

TEST_F(IdToken, ConcurrentReadersShareOneFetchOfTheKeys) {
  const std::string token = idp.mint(claims());
  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  // Twelve threads read the same token through one shared AuthState.
  for (int i = 0; i < 12; ++i)
    threads.emplace_back([&] {
      if (state->get_user_info(token)) ++accepted;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(accepted, 12);

  // A fresh cache, so fetch_count counts only the lookups below. The kid comes from the token
  // header, its first dot-separated part, decoded as base64url JSON.
  auth::SigningKeys keys(state->config.base_url);
  const std::string kid = Json::parse(*core::base64url_decode(token.substr(0, token.find('.'))))["kid"];
  std::atomic<int> found{0};
  threads.clear();
  for (int i = 0; i < 12; ++i)
    threads.emplace_back([&] {
      auto set = keys.for_kid(kid);
      if (set && (*set)->has(kid)) ++found;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(found, 12);
  // Twelve concurrent lookups cause one fetch between them.
  EXPECT_EQ(keys.fetch_count(), 1u);
  // An unknown key right after a fetch is looked up in the cache, without asking again.
  auto unknown = keys.for_kid("zz-unpublished");
  ASSERT_TRUE(unknown);
  EXPECT_FALSE((*unknown)->has("zz-unpublished"));
  EXPECT_EQ(keys.fetch_count(), 1u);
}

TEST_F(IdToken, AnUnreachableProviderIsATokenValidationFailure) {
  // Port 1 on loopback is assumed unreachable, so fetching the discovery document fails. That
  // network failure is reported as a TokenValidation error.
  AuthState nowhere(AuthConfig::auth0(client_id, "127.0.0.1:1", std::nullopt), ns);
  auto user = nowhere.get_user_info(idp.mint(claims()));
  ASSERT_FALSE(user);
  EXPECT_EQ(user.error().kind, auth::AuthError::Kind::TokenValidation);
  EXPECT_TRUE(user.error().text().starts_with("Token validation failed: cannot fetch the provider's discovery document: "))
      << user.error().text();
}

}  // namespace
