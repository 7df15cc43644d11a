/*
 * Turns the provider's published key document into RSA public keys indexed by key id, and verifies
 * RS256 signatures with them through OpenSSL's parameter-builder key construction. Each OpenSSL
 * object is held by a unique_ptr with its matching free function, so every early return releases
 * whatever was already made.
 */
#include "auth/jwk_set.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include "core/base64.hpp"

namespace auth {
namespace {

// Adapts an OpenSSL free function to a unique_ptr deleter, as in Deleter<BIGNUM, BN_free>.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using BigNum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBuild = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

// Reads a base64url member as a big-endian unsigned number. An absent, non-string, undecodable or
// empty member gives null.
BigNum big_number(const core::Json& jwk, const char* member) {
  auto it = jwk.find(member);
  if (it == jwk.end() || !it->is_string()) return nullptr;
  auto bytes = core::base64url_decode(it->get_ref<const std::string&>());
  if (!bytes || bytes->empty()) return nullptr;
  return BigNum(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes->data()),
                          static_cast<int>(bytes->size()), nullptr));
}

// Modulus n and exponent e go into a parameter list from which a public-only RSA key is built. Any
// failed step gives null.
std::shared_ptr<EVP_PKEY> rsa_public_key(const core::Json& jwk) {
  BigNum n = big_number(jwk, "n"), e = big_number(jwk, "e");
  if (!n || !e) return nullptr;
  ParamBuild build(OSSL_PARAM_BLD_new());
  if (!build || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
    return nullptr;
  Params params(OSSL_PARAM_BLD_to_param(build.get()));
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    return nullptr;
  // Shared, so copies of a set use one key, freed with EVP_PKEY_free when the last holder goes.
  return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// An absent or null member yields when_absent. A present one must be exactly the wanted string, so
// a key without "use" passes the "sig" test and one with "use":"enc" fails it.
bool member_is(const core::Json& jwk, const char* member, std::string_view wanted, bool when_absent) {
  auto it = jwk.find(member);
  if (it == jwk.end() || it->is_null()) return when_absent;
  return it->is_string() && it->get_ref<const std::string&>() == wanted;
}

}  // namespace

std::expected<JwkSet, std::string> JwkSet::parse(const core::Json& document) {
  if (!document.is_object() || !document.contains("keys") || !document["keys"].is_array())
    return std::unexpected(std::string("the provider's key set has no \"keys\" list"));
  JwkSet set;
  for (const auto& jwk : document["keys"]) {
    // Keys of another type, use or algorithm are skipped quietly. Only an eligible RSA key whose
    // numbers do not build fails the whole set.
    if (!jwk.is_object() || !member_is(jwk, "kty", "RSA", false)) continue;
    if (!member_is(jwk, "use", "sig", true) || !member_is(jwk, "alg", "RS256", true)) continue;
    auto kid = jwk.find("kid");
    // A key without a kid could never be selected, so it is skipped.
    if (kid == jwk.end() || !kid->is_string()) continue;
    auto key = rsa_public_key(jwk);
    if (!key) return std::unexpected("the provider's key " + kid->get<std::string>() + " does not read as an RSA key");
    // A repeated kid keeps the last key.
    set.keys_.insert_or_assign(kid->get<std::string>(), std::move(key));
  }
  return set;
}

bool JwkSet::verify_rs256(std::string_view kid, std::string_view signed_bytes, std::string_view signature) const {
  auto it = keys_.find(kid);
  // An unknown kid is just a failed verification, not an error.
  if (it == keys_.end()) return false;
  DigestContext context(EVP_MD_CTX_new());
  // Any setup failure also reads as an invalid signature.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, it->second.get()) != 1)
    return false;
  // Hashes signed_bytes with SHA-256 and checks the RSA signature over it. Only a return of 1 is
  // success, so 0 and negative errors both mean invalid.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(signed_bytes.data()), signed_bytes.size()) == 1;
}

}  // namespace auth
