// The program's one HTTP(S) client (libcurl underneath): requests with JSON, form or text
// bodies, custom headers and time-outs; answers with status, headers and body.
// An HttpClient holds only its settings: one instance may be shared by any number of
// threads, and each send() runs on the calling thread until the answer is complete.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace core {

struct HttpHeader {
  std::string name;
  std::string value;
};

// Signing of a request with AWS Signature Version 4 by libcurl. The payload hash is the
// request's "x-amz-content-sha256" header, which the caller sets; every header of the
// request is signed, so a request signed this way carries no header-removal entries.
struct AwsSigning {
  std::string scope;  // "aws:amz:REGION:SERVICE"
  std::string access_key_id;
  std::string secret_access_key;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;  // sent byte for byte; name its type in `headers`
  // A PUT body is uploaded as it is, with no default Content-Type.
  // Whole request (connection, sending, the complete answer); overrides the client's.
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<AwsSigning> aws_sigv4;
  // Send the URL's path exactly as written: no "." or ".." segment is squashed.
  bool path_as_is = false;
  // Called with each piece of a 2xx answer's body as it arrives, and the length the answer
  // declares (nullopt when it declares none); the pieces still make up the response's body.
  std::function<void(std::string_view piece, std::optional<std::uint64_t> content_length)> on_body_piece;
  // A 2xx answer's body is kept in the response's `bytes` instead of its `body`, for a
  // caller that wants bytes: a large body is then not copied from one to the other.
  bool body_as_bytes = false;
  // Overrides the client's cap on the answer's body (HttpClientOptions::max_body_bytes).
  std::optional<std::size_t> max_body_bytes;
  // Without `body`, a PUT sends `put_body`, read where it lies: its owner keeps it until
  // send() returns.
  std::string_view put_body;
};

struct HttpResponse {
  long status = 0;
  std::vector<HttpHeader> headers;  // of the final answer, in the order received
  std::string body;
  std::vector<std::uint8_t> bytes;  // the body instead, for a request with body_as_bytes

  bool ok() const { return status >= 200 && status <= 299; }
  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

// A request that could not be sent or got no complete answer: refused before sending (a
// header holding CR, LF or NUL), a body past the client's cap, a redirect not followed.
struct HttpError {
  std::string text;      // libcurl's description; holds no credentials
  bool timeout = false;  // the time-out ran out
  long status = 0;       // the answer's status when its headers had arrived (the body had not)
};

using HttpResult = std::expected<HttpResponse, HttpError>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpClientOptions {
  std::optional<std::chrono::milliseconds> timeout;  // whole request; none by default
  std::optional<std::chrono::milliseconds> connect_timeout;
  // GETs and HEADs follow at most 10 redirects, to https only; other methods follow none. A
  // redirect not followed fails with a text naming its status and the target's scheme and
  // host. False: a redirect is an answer like any other.
  bool follow_redirects = true;
  // Bodies longer than this fail the request ("the answer is longer than ..."), read no
  // further. None by default: callers reading outside services set one.
  std::optional<std::size_t> max_body_bytes;
  // PEM file of certificate authorities trusted besides the system's. Empty: the file
  // named by ZZ_HTTP_CA_FILE, if set (tests and the local demo set-up use it).
  std::string ca_file;
  // "HOST:PORT:CONNECT-HOST:CONNECT-PORT" entries: connect elsewhere while the request keeps
  // its URL's host (libcurl's CURLOPT_CONNECT_TO).
  std::vector<std::string> connect_to;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});

  HttpResult send(const HttpRequest& request) const;

  HttpResult get(std::string url, std::vector<HttpHeader> headers = {}) const;
  HttpResult post_json(std::string url, const Json& body, std::vector<HttpHeader> headers = {}) const;
  // application/x-www-form-urlencoded, fields in the given order.
  HttpResult post_form(std::string url, const FormFields& fields, std::vector<HttpHeader> headers = {}) const;
  HttpResult post_text(std::string url, std::string body,
                       std::string content_type = "text/plain; charset=utf-8",
                       std::vector<HttpHeader> headers = {}) const;

  const HttpClientOptions& options() const { return options_; }

 private:
  HttpClientOptions options_;
};

// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two upper-case hex digits.
std::string url_encode(std::string_view text);

// name=value pairs, each side url_encode()d, joined by "&".
std::string form_encode(const FormFields& fields);

}  // namespace core
