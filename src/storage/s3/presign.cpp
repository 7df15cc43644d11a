/*
 * Computes SigV4 query-string signatures for GET links without any network call. amz_date fixes
 * the stamp, and the scope ties it to the day, region and service. presign_get builds the
 * canonical request, the string to sign, and the signature with the day's derived key. The query
 * comes from encode_query, so one sorted string serves both as the canonical query and as the
 * query in the URL.
 */
#include "storage/s3/presign.hpp"

#include <date/date.h>

#include "core/hmac_sha256.hpp"
#include "core/sha256.hpp"
#include "storage/s3/uri.hpp"

namespace storage::s3 {

std::string signing_key(std::string_view secret, std::string_view day, std::string_view region,
                        std::string_view service) {
  // Each step keys the next HMAC with the previous raw digest, not with its hex form.
  std::string key = core::hmac_sha256("AWS4" + std::string(secret), day);
  key = core::hmac_sha256(key, region);
  key = core::hmac_sha256(key, service);
  return core::hmac_sha256(key, "aws4_request");
}

std::string amz_date(core::SystemTime time) {
  return date::format("%Y%m%dT%H%M%SZ", std::chrono::floor<std::chrono::seconds>(time));
}

std::string presign_get(const SigningCredentials& credentials, const PresignTarget& target, core::SystemTime time,
                        std::chrono::seconds lifetime) {
  const std::string stamp = amz_date(time);
  // The day is the YYYYMMDD part of the stamp, the first eight characters.
  const std::string day = stamp.substr(0, 8);
  const std::string scope = day + "/" + credentials.region + "/" + credentials.service + "/aws4_request";
  const std::string query = encode_query({{"X-Amz-Algorithm", "AWS4-HMAC-SHA256"},
                                          {"X-Amz-Credential", credentials.access_key_id + "/" + scope},
                                          {"X-Amz-Date", stamp},
                                          {"X-Amz-Expires", std::to_string(lifetime.count())},
                                          {"X-Amz-SignedHeaders", "host"}});
  const std::string canonical_request =
      "GET\n" + target.encoded_path + "\n" + query + "\nhost:" + target.host + "\n\nhost\nUNSIGNED-PAYLOAD";
  const std::string string_to_sign =
      "AWS4-HMAC-SHA256\n" + stamp + "\n" + scope + "\n" + core::hex_lower(core::sha256(canonical_request));
  const std::string signature = core::hex_lower(core::hmac_sha256(
      signing_key(credentials.secret_access_key, day, credentials.region, credentials.service), string_to_sign));
  // The signature is appended after the signed query because it cannot be part of what it signs.
  return target.scheme + "://" + target.host + target.encoded_path + "?" + query + "&X-Amz-Signature=" + signature;
}

}  // namespace storage::s3
