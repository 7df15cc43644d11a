/*
 * Encodes S3 key paths and query strings with core::url_encode, so the form that SigV4 signs is
 * the same as the one sent.
 */
#include "storage/s3/uri.hpp"

#include <algorithm>

#include "core/http_client.hpp"

namespace storage::s3 {

std::string encode_key_path(std::string_view key) {
  std::string out = "/";
  while (true) {
    // "a b/c" gives "/a%20b/c"; an empty key gives "/"; "a//b" keeps its empty segment as "/a//b".
    const auto slash = key.find('/');
    out += core::url_encode(key.substr(0, slash));
    if (slash == std::string_view::npos) return out;
    out += '/';
    key.remove_prefix(slash + 1);
  }
}

std::string encode_query(QueryParams params) {
  for (auto& [name, value] : params) {
    name = core::url_encode(name);
    value = core::url_encode(value);
  }
  std::sort(params.begin(), params.end());
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out += '&';
    out += name + "=" + value;
  }
  return out;
}

}  // namespace storage::s3
