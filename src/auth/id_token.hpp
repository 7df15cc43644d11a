// Reading an identity token: a compact JSON Web Token signed with RS256 by a key that the
// identity provider publishes, whose claims become the user information. Pure functions
// (the key lookup is the caller's); safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "auth/jwk_set.hpp"
#include "auth/records.hpp"

namespace auth {

struct IdTokenRules {
  std::string client_id;  // "aud" must name it
  // Prefix of the custom claims ("roles", "org_id", "metadata", "company_name");
  // nullopt: no custom claim is read.
  std::optional<std::string> claim_namespace;
  std::int64_t now = 0;  // Unix seconds; "exp" may lie at most 60 seconds before it
};

// The published key set that should hold the key id, or why it cannot be had.
using KeyLookup = std::function<std::expected<std::shared_ptr<const JwkSet>, std::string>(std::string_view kid)>;

// The user information of a token whose header, signature, expiry, audience and claims all
// hold; otherwise the reason, as a text.
std::expected<UserInfo, std::string> read_id_token(std::string_view token, const KeyLookup& keys,
                                                   const IdTokenRules& rules);

// AUTH_CLAIM_NAMESPACE; nullopt (with a line on standard error) when unset or empty.
std::optional<std::string> claim_namespace_from_env();

}  // namespace auth
