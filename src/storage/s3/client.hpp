// A small client of the S3 API over the program's HTTP client: ListObjectsV2, PutObject,
// GetObject, HeadObject, CopyObject, DeleteObject and presigned GET links, on virtual-hosted
// addresses (the bucket is part of the host name). Requests are signed by libcurl with
// Signature Version 4 and sent with their key paths exactly as built; no request is
// retried. A Client holds only settings: one instance may serve several threads at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>
#include <expected>
#include <optional>
#include <string>

#include "core/http_client.hpp"
#include "storage/s3/answers.hpp"
#include "storage/s3/presign.hpp"

namespace storage::s3 {

// Why a request failed.
struct Failure {
  enum class Kind { Construction, Timeout, Dispatch, Response, Service };

  Kind kind = Kind::Service;
  long status = 0;                     // Service: the HTTP status
  std::optional<std::string> code;     // Service: the error code, when the answer has one
  std::optional<std::string> message;  // Service: the error message, when the answer has one
  std::string description;             // the other kinds: what went wrong, without secrets

  // "failed to construct request", "request has timed out", "dispatch failure",
  // "response error" or "service error".
  std::string kind_text() const;
  // Service: "HTTP <status> - code=<code or unknown> msg=<message or no message>";
  // the others: the description.
  std::string detail() const;
};

template <class T>
using Result = std::expected<T, Failure>;

struct ListQuery {
  std::string prefix;
  std::optional<std::string> delimiter;
  std::optional<int> max_keys;
  std::optional<std::string> continuation_token;
};

struct ClientConfig {
  std::string endpoint;  // "https://HOST[:PORT]", optionally with a trailing "/"
  std::string region;
  std::string access_key_id;
  std::string secret_access_key;
};

class Client {
 public:
  // Refuses an endpoint that is not an https URL of a host name (and port) alone, and a
  // bucket-less use is impossible: every request names its bucket.
  static std::expected<Client, std::string> create(ClientConfig config, core::HttpClientOptions http = {});

  Result<ListPage> list_objects_v2(const std::string& bucket, const ListQuery& query) const;
  // Without a content type (or with an empty one) no Content-Type header is sent.
  // The body is sent from where it lies, without a copy.
  Result<void> put_object(const std::string& bucket, const std::string& key, std::string_view body,
                          const std::optional<std::string>& content_type) const;
  Result<std::vector<std::uint8_t>> get_object(const std::string& bucket, const std::string& key) const;
  // The content length (0 when the answer gives none).
  Result<std::int64_t> head_object(const std::string& bucket, const std::string& key) const;
  Result<void> copy_object(const std::string& bucket, const std::string& source_key, const std::string& key) const;
  Result<void> delete_object(const std::string& bucket, const std::string& key) const;
  // Signed for `lifetime` from now; sends nothing.
  std::string presign_get_object(const std::string& bucket, const std::string& key,
                                 std::chrono::seconds lifetime) const;

 private:
  Client(std::string scheme, std::string host, SigningCredentials credentials, core::HttpClientOptions http);

  core::HttpRequest request(const std::string& method, const std::string& bucket, const std::string& path_and_query,
                            std::string_view body = {}) const;
  Result<core::HttpResponse> send(const core::HttpRequest& request) const;

  std::string scheme_;
  std::string host_;  // with ":port" unless the scheme's default
  SigningCredentials credentials_;
  core::HttpClient http_;
};

}  // namespace storage::s3
