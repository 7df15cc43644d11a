/*
 * Verifies an identity token in a fixed order. It splits the token into three parts and reads the
 * header, which must name RS256 and a key id. It checks the signature with the looked-up key set,
 * then decodes the payload, checks expiry and audience, and reads the claims into UserInfo. The
 * signature is checked before the payload is decoded, so no claim of an unverified token is read.
 * The first failing step returns its reason as a text.
 */
#include "auth/id_token.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <vector>

#include "core/base64.hpp"
#include "core/env_var.hpp"
#include "core/json_reader.hpp"
#include "core/json_strict.hpp"

namespace auth {
namespace {

namespace reader = core::reader;
using Failure = std::unexpected<std::string>;

// Clock-skew allowance in seconds: a token with exp 1000 passes at now 1060 and fails at now 1061.
constexpr std::int64_t kExpiryLeeway = 60;

struct CompactToken {
  std::string_view header, payload, signature;  // base64url parts
  std::string_view signed_bytes;                // "header.payload"
};

// Exactly two dots are required, so "a.b" and "a.b.c.d" fail. Empty parts such as "a..c" are not
// rejected here. signed_bytes is everything before the second dot.
std::optional<CompactToken> split(std::string_view token) {
  auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return std::nullopt;
  return CompactToken{token.substr(0, first), token.substr(first + 1, second - first - 1),
                      token.substr(second + 1), token.substr(0, second)};
}

struct Header {
  std::string kid;
};

std::expected<Header, std::string> read_header(std::string_view part) {
  auto text = core::base64url_decode(part);
  auto header = text ? core::parse(*text) : std::nullopt;
  if (!header || !header->is_object()) return Failure("malformed token header");
  auto alg = header->find("alg");
  if (alg == header->end() || !alg->is_string()) return Failure("malformed token header");
  // Any algorithm other than RS256 is refused before a key is looked up, including one that asks
  // for no signature.
  if (*alg != "RS256") return Failure(fmt::format("unsupported algorithm {}", alg->get<std::string>()));
  auto kid = header->find("kid");
  if (kid == header->end() || !kid->is_string()) return Failure("the token names no signing key");
  return Header{kid->get<std::string>()};
}

std::expected<void, std::string> check_signature(const CompactToken& token, const Header& header,
                                                 const KeyLookup& keys) {
  // The returned set may still lack this kid, so membership is checked separately to give its own
  // reason.
  auto set = keys(header.kid);
  if (!set) return Failure(set.error());
  if (!(*set)->has(header.kid))
    return Failure(fmt::format("the provider has published no signing key \"{}\"", header.kid));
  auto signature = core::base64url_decode(token.signature);
  // An undecodable signature and one that does not verify get the same text.
  if (!signature || !(*set)->verify_rs256(header.kid, token.signed_bytes, *signature))
    return Failure("invalid signature");
  return {};
}

// An explicit JSON null counts as absent, so "exp": null reads as a missing claim.
const core::Json* claim(const core::Json& payload, const char* name) {
  auto it = payload.find(name);
  return it == payload.end() || it->is_null() ? nullptr : &*it;
}

std::expected<void, std::string> check_expiry_and_audience(const core::Json& payload, const IdTokenRules& rules) {
  const core::Json* exp = claim(payload, "exp");
  if (!exp) return Failure("missing required claim: exp");
  auto seconds = reader::u64(*exp);
  if (!seconds) return Failure("claim exp: " + seconds.error());
  // exp is unsigned. Values above INT64_MAX are clamped, so the cast cannot turn a huge expiry
  // negative and make it look expired.
  if (static_cast<std::int64_t>(std::min<std::uint64_t>(*seconds, INT64_MAX)) < rules.now - kExpiryLeeway)
    return Failure("token expired");

  const core::Json* aud = claim(payload, "aud");
  if (!aud) return Failure("missing required claim: aud");
  // aud may be one string or a list of strings. The token passes when any entry equals client_id,
  // as in ["api", client_id].
  auto audiences = aud->is_string() ? reader::Result<std::vector<std::string>>({aud->get<std::string>()})
                                    : reader::text_list(*aud);
  if (!audiences) return Failure("claim aud: " + audiences.error());
  for (const auto& audience : *audiences)
    if (audience == rules.client_id) return {};
  return Failure("invalid audience");
}

// Every member value must be a string, and the first that is not fails the whole map.
reader::Result<std::map<std::string, std::string>> text_map(const core::Json& value) {
  if (!value.is_object()) return std::unexpected(reader::invalid_type(value, "a map"));
  std::map<std::string, std::string> out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    auto text = reader::text(it.value());
    if (!text) return std::unexpected(text.error());
    out[it.key()] = std::move(*text);
  }
  return out;
}

std::expected<UserInfo, std::string> read_claims(const core::Json& payload, const std::optional<std::string>& ns) {
  UserInfo u;
  std::optional<std::string> picture;
  std::optional<std::vector<std::string>> roles;
  std::optional<std::map<std::string, std::string>> metadata;

  reader::RecordReader r(payload, "Auth0Claims", 12);
  r.required("sub", u.sub, reader::text);
  r.optional("email", u.email, reader::text);
  r.optional("email_verified", u.email_verified, reader::boolean);
  r.optional("name", u.name, reader::text);
  r.optional("given_name", u.given_name, reader::text);
  r.optional("family_name", u.family_name, reader::text);
  r.optional("nickname", u.nickname, reader::text);
  r.optional("picture", picture, reader::text);
  // Custom claims are read as namespace plus name, so namespace "ns/" reads "ns/roles". Without a
  // namespace they are never read, and roles and metadata end up empty.
  if (ns) {
    r.optional(*ns + "roles", roles, reader::text_list);
    r.optional(*ns + "org_id", u.org_id, reader::text);
    r.optional(*ns + "metadata", metadata, text_map);
    r.optional(*ns + "company_name", u.company_name, reader::text);
  }
  // Failures recorded by the reads above, such as a missing or non-text sub, surface here.
  if (auto done = r.finish(); !done) return Failure(done.error());
  // Falls back to name, which may itself be absent.
  if (!u.nickname) u.nickname = u.name;
  u.roles = roles.value_or(std::vector<std::string>{});
  u.metadata = metadata.value_or(std::map<std::string, std::string>{});
  return u;
}

// The key filter handed to parse_record_text: the claims read here plus exp and aud, and the four
// custom names only under the namespace.
bool is_claim_name(std::string_view key, const std::optional<std::string>& ns) {
  static constexpr std::string_view plain[] = {"sub", "email", "email_verified", "name", "given_name",
                                               "family_name", "nickname", "picture", "exp", "aud"};
  for (auto name : plain)
    if (key == name) return true;
  // With namespace "ns/", "ns/org_id" is a claim name, while a bare "org_id" or "ns/other" is not.
  if (!ns || !key.starts_with(*ns)) return false;
  key.remove_prefix(ns->size());
  return key == "roles" || key == "org_id" || key == "metadata" || key == "company_name";
}

}  // namespace

std::expected<UserInfo, std::string> read_id_token(std::string_view token, const KeyLookup& keys,
                                                   const IdTokenRules& rules) {
  auto parts = split(token);
  if (!parts) return Failure("malformed token: expected three parts separated by \".\"");
  auto header = read_header(parts->header);
  if (!header) return Failure(header.error());
  if (auto signed_ok = check_signature(*parts, *header, keys); !signed_ok) return Failure(signed_ok.error());

  auto text = core::base64url_decode(parts->payload);
  if (!text) return Failure("malformed token payload");
  // Keys are judged against the same namespace that read_claims uses below.
  auto payload = core::parse_record_text(*text, [&](std::string_view key) {
    return is_claim_name(key, rules.claim_namespace);
  });
  if (!payload) return Failure(payload.error());
  if (!payload->is_object()) return Failure("the token's payload is not a JSON object");
  // Expiry and audience come before the claims, so an expired token fails as "token expired" even
  // when sub is missing.
  if (auto valid = check_expiry_and_audience(*payload, rules); !valid) return Failure(valid.error());
  return read_claims(*payload, rules.claim_namespace);
}

// Unlike the audience, an empty value counts as unset, so no custom claims are read. The warning
// is printed on each call.
std::optional<std::string> claim_namespace_from_env() {
  auto ns = core::env_text("AUTH_CLAIM_NAMESPACE");
  if (!ns || ns->empty()) {
    std::fputs("[auth] AUTH_CLAIM_NAMESPACE is not set; the identity token's custom claims are ignored\n", stderr);
    return std::nullopt;
  }
  return ns;
}

}  // namespace auth
