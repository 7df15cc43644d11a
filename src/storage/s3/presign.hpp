// Presigned GET links with AWS Signature Version 4 in the query string (the request signing
// itself is libcurl's). Pure functions; safe from any thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/utc_time.hpp"

namespace storage::s3 {

struct SigningCredentials {
  std::string access_key_id;
  std::string secret_access_key;
  std::string region;
  std::string service = "s3";
};

// The derived signing key of a day ("YYYYMMDD"): HMAC chain over "AWS4" + secret, the day,
// the region, the service and "aws4_request".
std::string signing_key(std::string_view secret, std::string_view day, std::string_view region,
                        std::string_view service);

// "YYYYMMDDTHHMMSSZ" of the UTC time.
std::string amz_date(core::SystemTime time);

struct PresignTarget {
  std::string scheme;        // "https"
  std::string host;          // as the Host header carries it, with ":port" unless the default
  std::string encoded_path;  // encode_key_path() of the key
};

// The URL that lets anyone GET the target for `lifetime` from `time`, signing only the host.
std::string presign_get(const SigningCredentials& credentials, const PresignTarget& target, core::SystemTime time,
                        std::chrono::seconds lifetime);

}  // namespace storage::s3
