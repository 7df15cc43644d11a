// Reading the token endpoint's answer, building the session, and the error texts.
#include <gtest/gtest.h>

#include "auth/auth_error.hpp"
#include "auth/records.hpp"

namespace {

using auth::TokenResponse;

// All five fields are read, and unknown keys such as "scope" are ignored.
TEST(TokenResponse, ReadsTheFieldsAndIgnoresOthers) {
  auto full = TokenResponse::parse(
      R"({"access_token":"at","token_type":"Bearer","expires_in":3600,"refresh_token":"rt","id_token":"it","scope":"x"})");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->access_token, "at");
  EXPECT_EQ(full->token_type, "Bearer");
  EXPECT_EQ(full->expires_in, 3600u);
  EXPECT_EQ(full->refresh_token, "rt");
  EXPECT_EQ(full->id_token, "it");

  // A refresh or id token that is missing or null reads as absent. An expires_in of 0 is accepted.
  for (const char* body : {R"({"access_token":"at","token_type":"Bearer","expires_in":0})",
                           R"({"access_token":"at","token_type":"Bearer","expires_in":0,"refresh_token":null,"id_token":null})"}) {
    auto bare = TokenResponse::parse(body);
    ASSERT_TRUE(bare) << body << ": " << bare.error();
    EXPECT_EQ(bare->refresh_token, std::nullopt);
    EXPECT_EQ(bare->id_token, std::nullopt);
  }
}

// Each failure gives the reader's own text: a missing field, a wrong type, a negative value for an
// unsigned field, a field repeated inside the record, or a JSON value that is not an object.
TEST(TokenResponse, UnreadableBodiesGiveTheReadersText) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"token_type":"Bearer","expires_in":1})", "missing field `access_token`"},
      {R"({"access_token":"a","token_type":"Bearer"})", "missing field `expires_in`"},
      {R"({"access_token":"a","token_type":"Bearer","expires_in":"3600"})",
       "invalid type: string \"3600\", expected u64"},
      {R"({"access_token":"a","token_type":"Bearer","expires_in":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"access_token":"a","token_type":"Bearer","expires_in":1,"id_token":5})",
       "invalid type: integer `5`, expected a string"},
      {R"({"access_token":"a","access_token":"b","token_type":"Bearer","expires_in":1})",
       "duplicate field `access_token`"},
      {R"("text")", "invalid type: string \"text\", expected struct TokenResponse"},
  };
  for (const auto& [body, text] : cases) {
    auto read = TokenResponse::parse(body);
    ASSERT_FALSE(read) << body;
    EXPECT_EQ(read.error(), text) << body;
  }
  // Non-JSON and empty bodies fail too; only the failure is checked, not the text.
  EXPECT_FALSE(TokenResponse::parse("<html>Bad Gateway</html>"));
  EXPECT_FALSE(TokenResponse::parse(""));
  // Keys outside the record may repeat.
  EXPECT_TRUE(TokenResponse::parse(R"({"access_token":"a","token_type":"B","expires_in":1,"x":1,"x":2})"));
}

// expires_at is the clock at build time plus expires_in, so it must fall between before+3600 and
// after+3600. The token record's fields are given in the order access, type, lifetime, refresh,
// id.
TEST(AuthSession, ExpiresThatManySecondsAfterItWasBuilt) {
  auth::UserInfo user;
  user.sub = "auth0|1";
  const auto before = auth::unix_now();
  auto session = auth::AuthSession::from_tokens({"at", "Bearer", 3600, "rt", std::nullopt}, user);
  const auto after = auth::unix_now();
  EXPECT_GE(session.expires_at, before + 3600);
  EXPECT_LE(session.expires_at, after + 3600);
  EXPECT_EQ(session.access_token, "at");
  EXPECT_EQ(session.refresh_token, "rt");
  EXPECT_EQ(session.id_token, std::nullopt);
  EXPECT_EQ(session.user.sub, "auth0|1");
  // A lifetime past the clock's range stays in the future instead of wrapping around.
  EXPECT_GT(auth::AuthSession::from_tokens({"at", "B", UINT64_MAX, {}, {}}, user).expires_at, after);
}

// Each kind's text is its fixed prefix, a colon and a space, then the detail.
TEST(AuthError, TextIsThePrefixOfItsKindAndTheDetail) {
  using Kind = auth::AuthError::Kind;
  const std::pair<Kind, const char*> cases[] = {
      {Kind::PkceGeneration, "PKCE generation failed: d"}, {Kind::OAuthFlow, "OAuth flow failed: d"},
      {Kind::TokenExchange, "Token exchange failed: d"},   {Kind::TokenValidation, "Token validation failed: d"},
      {Kind::CallbackServer, "Callback server error: d"},  {Kind::Network, "Network error: d"},
  };
  for (const auto& [kind, text] : cases) EXPECT_EQ((auth::AuthError{kind, "d"}.text()), text);
}

}  // namespace
