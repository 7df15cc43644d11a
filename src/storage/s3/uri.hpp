// The URI forms of the S3 API as Signature Version 4 wants them: every byte but A-Z, a-z,
// 0-9, "-", ".", "_" and "~" percent-encoded in upper-case hex, "/" kept in key paths, query
// parameters sorted. Sent exactly so, the URI is also its own canonical form. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace storage::s3 {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// "/" and the key with each segment encoded and "/" between them ("/" alone for no key).
std::string encode_key_path(std::string_view key);

// name=value pairs, both sides encoded, sorted by encoded name then value, joined by "&".
std::string encode_query(QueryParams params);

}  // namespace storage::s3
