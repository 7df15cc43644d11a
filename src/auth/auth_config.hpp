// The identity provider's settings, read once from the environment at start-up and never
// changed afterwards. A plain value; safe to read from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace auth {

struct AuthConfig {
  std::string base_url;  // "https://" and the provider's host
  std::string client_id;
  std::string redirect_uri;
  std::vector<std::string> scopes;
  std::optional<std::string> audience;  // an empty value is a value

  // From AUTH0_CLIENT_ID, AUTH0_DOMAIN and AUTH0_AUDIENCE, used as they are. Never fails;
  // a missing client id or domain is reported on standard error, and sign-in cannot succeed.
  static AuthConfig from_env();

  // The settings for a provider at `domain` (host name, optionally with a port).
  static AuthConfig auth0(std::string client_id, std::string_view domain,
                          std::optional<std::string> audience);

  // Where the token requests go: base_url followed by "/oauth/token".
  std::string token_url() const;
};

}  // namespace auth
