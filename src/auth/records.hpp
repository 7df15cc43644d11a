// The records of sign-in: the user information read from an identity token, the token
// endpoint's answer and the signed-in session. Plain values that own their parts; copies
// are independent, so they may be handed between threads freely.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace auth {

struct UserInfo {
  std::string sub;  // the identity provider's user id
  std::optional<std::string> email;
  std::optional<bool> email_verified;
  std::optional<std::string> name;
  std::optional<std::string> given_name;
  std::optional<std::string> family_name;
  std::optional<std::string> nickname;  // "nickname", else "name"
  std::optional<std::string> org_id;
  std::vector<std::string> roles;
  std::map<std::string, std::string> metadata;
  std::optional<std::string> company_name;
};

struct TokenResponse {
  std::string access_token;
  std::string token_type;
  std::uint64_t expires_in = 0;  // seconds
  std::optional<std::string> refresh_token;
  std::optional<std::string> id_token;

  // The token endpoint's body, or the reader's error text (not JSON, a required key
  // missing, a key given twice, a value of the wrong type). Other keys are ignored.
  static std::expected<TokenResponse, std::string> parse(std::string_view body);
};

struct AuthSession {
  std::string access_token;
  std::optional<std::string> refresh_token;
  std::optional<std::string> id_token;
  UserInfo user;
  std::int64_t expires_at = 0;  // Unix seconds, UTC

  // The session for a token response read now: expires_at is now plus expires_in.
  static AuthSession from_tokens(TokenResponse tokens, UserInfo user);
};

// The current UTC time in whole Unix seconds.
std::int64_t unix_now();

}  // namespace auth
