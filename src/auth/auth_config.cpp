/*
 * Builds the identity provider's settings from the environment. A missing client id or domain
 * becomes an empty text with one warning line rather than a failure, so start-up always gets a
 * config. auth0() fixes the base URL, the redirect address and the scopes.
 */
#include "auth/auth_config.hpp"

#include <cstdio>

#include "core/env_var.hpp"

namespace auth {
namespace {

std::string required_setting(const char* name) {
  auto value = core::env_text(name);
  if (!value) std::fprintf(stderr, "[auth] %s is not set; sign-in cannot succeed\n", name);
  // An unset variable yields "", so from_env() still returns a config that sign-in will later
  // reject.
  return value.value_or("");
}

}  // namespace

AuthConfig AuthConfig::from_env() {
  std::string client_id = required_setting("AUTH0_CLIENT_ID");
  std::string domain = required_setting("AUTH0_DOMAIN");
  // An unset audience stays nullopt, so get_auth_url() adds no audience parameter.
  return auth0(std::move(client_id), domain, core::env_text("AUTH0_AUDIENCE"));
}

AuthConfig AuthConfig::auth0(std::string client_id, std::string_view domain,
                             std::optional<std::string> audience) {
  return AuthConfig{
      .base_url = "https://" + std::string(domain),
      .client_id = std::move(client_id),
      .redirect_uri = "http://localhost:8420/auth/callback",
      .scopes = {"openid", "profile", "email", "offline_access"},
      .audience = std::move(audience),
  };
}

std::string AuthConfig::token_url() const { return base_url + "/oauth/token"; }

}  // namespace auth
