// A JSON Web Key Set as an identity provider publishes it, reduced to its RSA signing keys,
// and RS256 signature checks against them (OpenSSL). Immutable once built: any number of
// threads may verify at once.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/json.hpp"

typedef struct evp_pkey_st EVP_PKEY;

namespace auth {

class JwkSet {
 public:
  // The RSA keys of a key set document ({"keys":[...]}) that have a key id and are meant
  // for signatures (no "use", or "sig"; no "alg", or "RS256"). Other keys are skipped; a
  // document that is no key set, or an RSA key whose numbers do not read, is an error.
  static std::expected<JwkSet, std::string> parse(const core::Json& document);

  bool has(std::string_view kid) const { return keys_.find(kid) != keys_.end(); }
  std::size_t size() const { return keys_.size(); }

  // Whether `signature` is a valid RS256 (RSASSA-PKCS1-v1_5, SHA-256) signature of
  // `signed_bytes` by the key `kid`; false also when there is no such key.
  bool verify_rs256(std::string_view kid, std::string_view signed_bytes, std::string_view signature) const;

 private:
  std::map<std::string, std::shared_ptr<EVP_PKEY>, std::less<>> keys_;
};

}  // namespace auth
