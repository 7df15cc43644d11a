// The provider settings and the addresses built from them, character for character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "auth/auth_state.hpp"

namespace {

using auth::AuthConfig;
using auth::AuthState;

// These are the percent-encoded redirect address and the four scopes joined by encoded spaces, as
// they appear in every authorization URL.
const std::string kRedirect = "http%3A%2F%2Flocalhost%3A8420%2Fauth%2Fcallback";
const std::string kScope = "openid%20profile%20email%20offline_access";

class ProviderSettings : public ::testing::Test {
 protected:
  // The three provider variables are cleared before and after each test, so no value carries over
  // to the next one.
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (auto name : {"AUTH0_DOMAIN", "AUTH0_CLIENT_ID", "AUTH0_AUDIENCE"}) unsetenv(name);
  }
};

TEST_F(ProviderSettings, AreReadFromTheEnvironmentAsTheyAre) {
  setenv("AUTH0_DOMAIN", "tenant.idp.example", 1);
  setenv("AUTH0_CLIENT_ID", " client ", 1);
  AuthConfig c = AuthConfig::from_env();
  EXPECT_EQ(c.base_url, "https://tenant.idp.example");
  EXPECT_EQ(c.client_id, " client ");
  EXPECT_EQ(c.redirect_uri, "http://localhost:8420/auth/callback");
  EXPECT_EQ(c.scopes, (std::vector<std::string>{"openid", "profile", "email", "offline_access"}));
  EXPECT_EQ(c.audience, std::nullopt);
  EXPECT_EQ(c.token_url(), "https://tenant.idp.example/oauth/token");

  setenv("AUTH0_AUDIENCE", "", 1);
  EXPECT_EQ(AuthConfig::from_env().audience, std::optional<std::string>(""));
  setenv("AUTH0_AUDIENCE", "api\xff", 1);  // not valid UTF-8: counts as unset
  EXPECT_EQ(AuthConfig::from_env().audience, std::nullopt);
}

// The URL with the random values of the sign-in it started put in.
std::string expected_url(const AuthState& state, const std::string& prefix, const std::string& suffix) {
  // This reads the state's pending values, so it only matches after get_auth_url has stored them.
  return prefix + "&state=" + *state.expected_state() + "&code_challenge=" + state.pending_pkce()->code_challenge +
         "&code_challenge_method=S256" + suffix;
}

// The client id "my client/id+é~" encodes a space as %20, / as %2F, + as %2B and é as its UTF-8
// bytes %C3%A9, while ~ stays as it is. An absent audience adds nothing, and an empty one adds
// "&audience=".
TEST(AuthorizationUrl, MatchesTheProviderFormCharacterForCharacter) {
  struct Case {
    std::optional<std::string> audience;
    std::string suffix;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {"", "&audience="},
      {"https://api.example.com/v 2", "&audience=https%3A%2F%2Fapi.example.com%2Fv%202"},
  };
  for (const auto& c : cases) {
    AuthState state(AuthConfig::auth0("my client/id+é~", "idp.example.com", c.audience), std::nullopt);
    auto url = state.get_auth_url();
    ASSERT_TRUE(url) << url.error().text();
    const std::string prefix = "https://idp.example.com/authorize?client_id=my%20client%2Fid%2B%C3%A9~&redirect_uri=" +
                               kRedirect + "&response_type=code&scope=" + kScope;
    EXPECT_EQ(*url, expected_url(state, prefix, c.suffix)) << c.suffix;
  }
}

// Nothing is pending before the first URL. Each call prints one debug line and replaces the
// verifier, challenge and state with fresh values.
TEST(AuthorizationUrl, StartsAFreshSignInEachTime) {
  AuthState state(AuthConfig::auth0("c", "idp.example.com", std::nullopt), std::nullopt);
  EXPECT_EQ(state.pending_pkce(), std::nullopt);
  EXPECT_EQ(state.expected_state(), std::nullopt);

  testing::internal::CaptureStdout();
  auto first = state.get_auth_url();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(first);
  EXPECT_EQ(printed, "DEBUG: Auth URL = " + *first + "\n");
  auto first_pkce = *state.pending_pkce();
  auto first_state = *state.expected_state();

  auto second = state.get_auth_url();
  ASSERT_TRUE(second);
  auto pkce = *state.pending_pkce();
  EXPECT_NE(*first, *second);
  EXPECT_NE(pkce.code_verifier, first_pkce.code_verifier);
  EXPECT_NE(pkce.code_challenge, first_pkce.code_challenge);
  EXPECT_NE(*state.expected_state(), first_state);
  // Only the second sign-in's values are pending, and they are the ones in its URL.
  EXPECT_EQ(*second, expected_url(state, "https://idp.example.com/authorize?client_id=c&redirect_uri=" + kRedirect +
                                             "&response_type=code&scope=" + kScope, ""));

  // An unpadded base64url text of 43 characters holds 32 bytes, the size of a SHA-256 digest. The
  // state must have the lowercase form of a version 4 UUID.
  const std::regex base64url("[A-Za-z0-9_-]{43}");
  EXPECT_TRUE(std::regex_match(pkce.code_verifier, base64url)) << pkce.code_verifier;
  EXPECT_TRUE(std::regex_match(pkce.code_challenge, base64url)) << pkce.code_challenge;
  EXPECT_EQ(pkce.code_challenge, auth::code_challenge_s256(pkce.code_verifier));
  EXPECT_TRUE(std::regex_match(*state.expected_state(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << *state.expected_state();

  // clear_pending drops both the verifier pair and the expected state.
  state.clear_pending();
  EXPECT_EQ(state.pending_pkce(), std::nullopt);
  EXPECT_EQ(state.expected_state(), std::nullopt);
}

TEST(Pkce, ChallengeOfTheKnownVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(auth::code_challenge_s256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// The logout URL carries only the encoded client id, with & as %26. The host keeps its port, and
// the audience is not included.
TEST(LogoutUrl, NamesOnlyTheEncodedClient) {
  AuthState state(AuthConfig::auth0("my client&id", "idp.example.com:8443", "aud"), std::nullopt);
  EXPECT_EQ(state.get_logout_url(), "https://idp.example.com:8443/v2/logout?client_id=my%20client%26id");
}

}  // namespace
