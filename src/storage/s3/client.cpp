/*
 * Builds and sends the requests of Client. create checks the endpoint down to a bare host and
 * fixes the HTTP options. request() makes the virtual-hosted URL with the payload-hash header and
 * libcurl's SigV4 settings, and send() maps transport errors and answers that are not ok() to a
 * Failure. Each operation shapes its path or query through the URI helpers and reads only what it
 * needs from the answer. Presigned links use the same host and path forms but are signed locally,
 * without sending anything.
 */
#include "storage/s3/client.hpp"

#include <fmt/format.h>

#include "core/hmac_sha256.hpp"
#include "core/sha256.hpp"
#include "storage/s3/uri.hpp"

namespace storage::s3 {
namespace {

// These are defaults only: create uses them when the caller's options leave a timeout unset.
constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::chrono::minutes kRequestTimeout{5};
// A page of at most 1000 keys of up to 1 KB each, with their XML around them.
constexpr std::size_t kListingAnswerBytes = 8 * 1024 * 1024;

bool host_char(char c) {
  // Only letters, digits, "-" and "." pass, so a host with "@", "/", brackets or spaces is
  // refused.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "HOST[:PORT]" of an "https://HOST[:PORT][/]" endpoint, without a default ":443".
std::optional<std::string> endpoint_host(std::string_view endpoint) {
  constexpr std::string_view kScheme = "https://";
  if (!endpoint.starts_with(kScheme)) return std::nullopt;
  endpoint.remove_prefix(kScheme.size());
  if (endpoint.ends_with('/')) endpoint.remove_suffix(1);
  // Only the first colon splits host from port. In "h:1:2" the port text is "1:2", which the digit
  // test below refuses.
  const auto colon = endpoint.find(':');
  const std::string_view host = endpoint.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.back() == '.') return std::nullopt;
  for (char c : host)
    if (!host_char(c)) return std::nullopt;
  if (colon == std::string_view::npos) return std::string(host);
  const std::string_view port = endpoint.substr(colon + 1);
  // The port must be one to five digits, with no sign or other characters.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  if (port == "443") return std::string(host);
  return std::string(endpoint);
}

Failure failure(Failure::Kind kind, std::string description) {
  Failure f;
  f.kind = kind;
  f.description = std::move(description);
  return f;
}

// The status comes from the answer. Code and message stay empty when the body is no parsable Error
// document.
Failure service_failure(const core::HttpResponse& answer) {
  Failure f;
  f.kind = Failure::Kind::Service;
  f.status = answer.status;
  if (auto error = parse_error_answer(answer.body)) {
    f.code = error->code;
    f.message = error->message;
  }
  return f;
}

// The hash of an empty body is computed once at start-up and shared by every request that has no
// body.
const std::string kEmptyPayloadHash = core::hex_lower(core::sha256(""));

}  // namespace

std::string Failure::kind_text() const {
  switch (kind) {
    case Kind::Construction: return "failed to construct request";
    case Kind::Timeout: return "request has timed out";
    case Kind::Dispatch: return "dispatch failure";
    case Kind::Response: return "response error";
    case Kind::Service: break;
  }
  // Service falls through to the text after the switch, which also covers any value outside the
  // listed kinds.
  return "service error";
}

std::string Failure::detail() const {
  if (kind != Kind::Service) return description;
  return fmt::format("HTTP {} - code={} msg={}", status, code.value_or("unknown"), message.value_or("no message"));
}

std::expected<Client, std::string> Client::create(ClientConfig config, core::HttpClientOptions http) {
  // Only the endpoint is checked here; the keys and the region are passed on as given.
  auto host = endpoint_host(config.endpoint);
  if (!host) return std::unexpected("the endpoint must be an https URL of a host name and an optional port");
  if (!http.connect_timeout) http.connect_timeout = kConnectTimeout;
  if (!http.timeout) http.timeout = kRequestTimeout;
  http.follow_redirects = false;  // a redirect would leave the signed address
  return Client("https", std::move(*host),
                {std::move(config.access_key_id), std::move(config.secret_access_key), std::move(config.region)},
                std::move(http));
}

Client::Client(std::string scheme, std::string host, SigningCredentials credentials, core::HttpClientOptions http)
    : scheme_(std::move(scheme)), host_(std::move(host)), credentials_(std::move(credentials)), http_(std::move(http)) {}

core::HttpRequest Client::request(const std::string& method, const std::string& bucket,
                                  const std::string& path_and_query, std::string_view body) const {
  core::HttpRequest r;
  r.method = method;
  r.url = scheme_ + "://" + bucket + "." + host_ + path_and_query;
  // Every request carries the hex SHA-256 of its body. For a request without a body, the
  // precomputed empty-body hash is used.
  r.headers.push_back({"x-amz-content-sha256", body.empty() ? kEmptyPayloadHash : core::hex_lower(core::sha256(body))});
  // Only PUT attaches the body; the other operations pass none.
  if (method == "PUT") r.put_body = body;
  // This is libcurl's SigV4 provider string "aws:amz:<region>:<service>", from which libcurl
  // computes the Authorization header itself.
  r.aws_sigv4 = core::AwsSigning{"aws:amz:" + credentials_.region + ":" + credentials_.service,
                                 credentials_.access_key_id, credentials_.secret_access_key};
  // The percent-encoded path is sent exactly as built, so the canonical URI that is signed matches
  // the URI that is sent.
  r.path_as_is = true;
  return r;
}

Result<core::HttpResponse> Client::send(const core::HttpRequest& request) const {
  auto answer = http_.send(request);
  // A transport error becomes Timeout when the HTTP layer marks it as one, else Dispatch; its text
  // becomes the description.
  if (!answer)
    return std::unexpected(failure(answer.error().timeout ? Failure::Kind::Timeout : Failure::Kind::Dispatch,
                                   answer.error().text));
  if (!answer->ok()) return std::unexpected(service_failure(*answer));
  return std::move(*answer);
}

Result<ListPage> Client::list_objects_v2(const std::string& bucket, const ListQuery& query) const {
  // prefix is always sent, even when empty; the other parameters only when they are set.
  // encode_query sorts the parameters, so the order here does not matter.
  QueryParams params{{"list-type", "2"}, {"prefix", query.prefix}};
  if (query.delimiter) params.emplace_back("delimiter", *query.delimiter);
  if (query.max_keys) params.emplace_back("max-keys", std::to_string(*query.max_keys));
  if (query.continuation_token) params.emplace_back("continuation-token", *query.continuation_token);
  auto listing = request("GET", bucket, "/?" + encode_query(std::move(params)));
  // Listings get the larger body limit; the other requests keep what request() left.
  listing.max_body_bytes = kListingAnswerBytes;
  auto answer = send(listing);
  if (!answer) return std::unexpected(answer.error());
  auto page = parse_list_page(answer->body);
  // A successful answer that is no ListBucketResult becomes a Response failure, not an empty page.
  if (!page) return std::unexpected(failure(Failure::Kind::Response, "the listing answer is no ListBucketResult"));
  return std::move(*page);
}

Result<void> Client::put_object(const std::string& bucket, const std::string& key, std::string_view body,
                                const std::optional<std::string>& content_type) const {
  auto r = request("PUT", bucket, encode_key_path(key), body);
  // libcurl's signing cannot sign an empty header, so an empty type is left out.
  if (content_type && !content_type->empty()) r.headers.push_back({"Content-Type", *content_type});
  auto answer = send(r);
  if (!answer) return std::unexpected(answer.error());
  return {};
}

Result<std::vector<std::uint8_t>> Client::get_object(const std::string& bucket, const std::string& key) const {
  auto r = request("GET", bucket, encode_key_path(key));
  // The body is read as raw bytes, so binary objects arrive unchanged in answer->bytes.
  r.body_as_bytes = true;
  auto answer = send(r);
  if (!answer) return std::unexpected(answer.error());
  return std::move(answer->bytes);
}

Result<std::int64_t> Client::head_object(const std::string& bucket, const std::string& key) const {
  auto answer = send(request("HEAD", bucket, encode_key_path(key)));
  if (!answer) return std::unexpected(answer.error());
  std::int64_t length = 0;
  // Without a Content-Length header the result stays 0; a header that stoll cannot read is a
  // Response failure.
  if (auto header = answer->header("Content-Length")) {
    try {
      length = std::stoll(*header);
    } catch (const std::exception&) {
      return std::unexpected(failure(Failure::Kind::Response, "the Content-Length header is no number"));
    }
  }
  return length;
}

Result<void> Client::copy_object(const std::string& bucket, const std::string& source_key,
                                 const std::string& key) const {
  auto r = request("PUT", bucket, encode_key_path(key));
  // The header value is "bucket/key" with each segment encoded; substr(1) drops the leading "/"
  // that encode_key_path adds. Bucket "b" and key "a b" give "b/a%20b".
  r.headers.push_back({"x-amz-copy-source", encode_key_path(bucket + "/" + source_key).substr(1)});
  auto answer = send(r);
  if (!answer) return std::unexpected(answer.error());
  // A copy can fail after the service has answered 200: the error is then the body.
  if (parse_error_answer(answer->body)) {
    // The status is set to 500 so that detail() reports a service error instead of the 200 that
    // arrived.
    answer->status = 500;
    return std::unexpected(service_failure(*answer));
  }
  return {};
}

Result<void> Client::delete_object(const std::string& bucket, const std::string& key) const {
  auto answer = send(request("DELETE", bucket, encode_key_path(key)));
  if (!answer) return std::unexpected(answer.error());
  return {};
}

std::string Client::presign_get_object(const std::string& bucket, const std::string& key,
                                       std::chrono::seconds lifetime) const {
  // The link uses the same virtual-hosted host as requests do. Its signing time is taken now, so
  // it expires `lifetime` after this call.
  return presign_get(credentials_, {scheme_, bucket + "." + host_, encode_key_path(key)},
                     std::chrono::system_clock::now(), lifetime);
}

}  // namespace storage::s3
