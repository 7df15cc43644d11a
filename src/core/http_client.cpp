/*
 * Sends HTTP(S) requests through libcurl's easy interface, one fresh handle per attempt. send()
 * refuses headers holding line breaks, then calls perform() once per hop and decides itself
 * whether a redirect is followed, since libcurl is never told to follow. perform() wires on_body
 * to a BodySink, on_header to the response being built and, for PUT, on_upload to the body still
 * to send. Bodies go to `body` or `bytes` under an optional cap. global_init runs curl_global_init
 * once before any handle or escape is made, and unique_ptr deleters free handles and header lists
 * on every return path.
 */
#include "core/http_client.hpp"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "core/env_var.hpp"
#include "core/http_reason.hpp"
#include "core/huge_pages.hpp"
#include "core/url_parts.hpp"

namespace core {
namespace {

// call_once makes concurrent first clients and url_encode calls run curl_global_init exactly once
// for the process.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State that every on_body call of one transfer shares; the response and request it points to live
// in perform's caller for the whole transfer. too_long tells perform that the cap, not the
// network, ended the transfer.
struct BodySink {
  HttpResponse* response;
  const HttpRequest* request;
  CURL* handle;
  std::optional<std::size_t> max_bytes;
  bool too_long = false;
  bool sized = false;
};

// A 2xx answer's body goes to `bytes` when the request asks for them.
bool into_bytes(const BodySink& sink) {
  // The status is looked up on every piece, so under body_as_bytes a 3xx or 4xx body still lands
  // in `body`.
  if (!sink.request->body_as_bytes) return false;
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status <= 299;
}

// A declared length is taken once, so a large body is not copied as its buffer grows.
void make_room(BodySink& sink, bool bytes) {
  // std::exchange sets `sized` and returns its old value, so only the first piece looks up the
  // length, even when none is declared.
  if (std::exchange(sink.sized, true)) return;
  curl_off_t length = -1;
  curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // -1 means no declared length (for instance a chunked answer); the buffer then grows as pieces
  // arrive.
  if (length <= 0) return;
  const auto declared = static_cast<std::uint64_t>(length);
  // A declared length past the cap is not reserved: on_body will stop the transfer before that
  // much is held.
  if (sink.max_bytes && declared > *sink.max_bytes) return;
  if (bytes) {
    sink.response->bytes.reserve(static_cast<std::size_t>(declared));
    // Asked on the reserved capacity while it is still empty, before any piece is copied in.
    prefer_huge_pages(sink.response->bytes.data(), sink.response->bytes.capacity());
  } else {
    sink.response->body.reserve(static_cast<std::size_t>(declared));
  }
}

// Returning fewer bytes than offered makes libcurl abort the transfer with an error, which perform
// turns into the cap's message when too_long is set.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  const bool bytes = into_bytes(sink);
  const std::size_t held = bytes ? sink.response->bytes.size() : sink.response->body.size();
  // held never exceeds the cap, since each earlier piece passed this test, so the subtraction
  // cannot wrap. Example: cap 1024, held 1000, a 30-byte piece: 30 > 24, so the transfer stops.
  if (sink.max_bytes && size * count > *sink.max_bytes - held) {
    sink.too_long = true;
    return 0;  // ends the transfer
  }
  // After the cap test, so a first piece that is refused reserves nothing.
  make_room(sink, bytes);
  if (bytes)
    sink.response->bytes.insert(sink.response->bytes.end(), data, data + size * count);
  else
    sink.response->body.append(data, size * count);
  // The callback sees only 2xx pieces, each after it has already been appended to the response.
  if (sink.request->on_body_piece) {
    long status = 0;
    curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status <= 299) {
      curl_off_t length = -1;
      curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      std::optional<std::uint64_t> declared;
      // A length of 0 is passed on as 0; only an unknown length becomes nullopt.
      if (length >= 0) declared = static_cast<std::uint64_t>(length);
      sink.request->on_body_piece(std::string_view(data, size * count), declared);
    }
  }
  return size * count;
}

// Each header line arrives with its CRLF, so trailing CR and LF are stripped along with blanks and
// tabs.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& headers = static_cast<HttpResponse*>(user)->headers;
  std::string_view line(data, size * count);
  // A status line starts the headers of a new answer (a redirect, an interim 100).
  if (line.starts_with("HTTP/")) {
    headers.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.push_back({std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
  }
  return size * count;
}

struct UploadSource {
  std::string_view rest;
};

// Copies at most one buffer's worth per call; returning 0 once `rest` is empty tells libcurl the
// upload is complete.
std::size_t on_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& source = *static_cast<UploadSource*>(user);
  const std::size_t n = std::min(size * count, source.rest.size());
  std::copy_n(source.rest.data(), n, buffer);
  source.rest.remove_prefix(n);
  return n;
}

long millis(std::chrono::milliseconds d) { return static_cast<long>(d.count()); }

// The explicit length 3 keeps the NUL in the set; built from the bare literal the view would stop
// before it.
bool holds_line_break_or_nul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

// Checked before any handle exists: a CR or LF would end the header line early and start another.
// The first offending header is the one reported.
std::optional<HttpError> refused_header(const std::vector<HttpHeader>& headers) {
  for (const auto& h : headers) {
    if (holds_line_break_or_nul(h.name))
      return HttpError{"a header name holds a CR, LF or NUL character; nothing was sent"};
    if (holds_line_break_or_nul(h.value))
      return HttpError{"the header " + h.name + " holds a CR, LF or NUL character; nothing was sent"};
  }
  return std::nullopt;
}

// Picks the largest unit that divides exactly: 1048576 gives "1 MB", 2048 gives "2 KB", 1536 gives
// "1536 bytes".
std::string size_text(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

// "scheme://host[:port]" of a URL: what a refused redirect may name (never path or query).
std::string scheme_and_host(const std::string& url) {
  auto parts = url_parts(url);
  if (!parts) return "an unreadable address";
  return parts->scheme + "://" + parts->host + (parts->port.empty() ? "" : ":" + parts->port);
}

// An unreadable URL counts as not https, so a redirect to it is never followed.
bool is_https(const std::string& url) {
  auto parts = url_parts(url);
  return parts && parts->scheme == "https";
}

// send() follows on hops 0 to 9; a redirect on hop 10 fails, so at most ten redirects are
// followed.
constexpr int kMaxRedirects = 10;

struct Answer {
  HttpResponse response;
  std::string redirect_to;  // the Location of a 3xx answer, made absolute; empty otherwise
};

// One request to one URL. A 3xx comes back as an answer with its target in redirect_to, for send()
// to judge.
std::expected<Answer, HttpError> perform(const HttpClientOptions& options, const HttpRequest& request,
                                         const std::string& url) {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return std::unexpected(HttpError{"failed to create an HTTP handle"});
  CURL* h = easy.get();
  // Zeroed so an empty buffer can be told apart from a message libcurl wrote during the transfer.
  char error_text[CURL_ERROR_SIZE] = {0};
  HttpResponse received;
  // A request's own cap and time-out win over the client's; when neither is set there is no cap
  // and no time-out.
  const auto max_body_bytes = request.max_body_bytes ? request.max_body_bytes : options.max_body_bytes;
  BodySink sink{&received, &request, h, max_body_bytes};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals, which a process with many sending threads cannot share.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  // Any other scheme in the URL fails the transfer instead of being fetched.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &received);
  if (auto timeout = request.timeout ? request.timeout : options.timeout)
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(*timeout));
  if (options.connect_timeout) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(*options.connect_timeout));
  if (!options.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_file.c_str());
  curl_slist* connect_to = nullptr;
  // curl_slist_append copies each entry; the list is freed when perform returns.
  for (const auto& entry : options.connect_to) connect_to = curl_slist_append(connect_to, entry.c_str());
  std::unique_ptr<curl_slist, ListDeleter> connect_to_list(connect_to);
  if (connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to);
  if (request.path_as_is) curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  if (request.aws_sigv4) {
    curl_easy_setopt(h, CURLOPT_AWS_SIGV4, request.aws_sigv4->scope.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, request.aws_sigv4->access_key_id.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, request.aws_sigv4->secret_access_key.c_str());
  }

  // `body` wins over `put_body` when both are given.
  UploadSource upload{request.body ? std::string_view(*request.body) : request.put_body};
  if (request.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
  } else if (request.method == "PUT") {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, on_upload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    // A known size lets libcurl send Content-Length instead of a chunked upload.
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.rest.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  // Covers POST and any method other than PUT that carries a body. A POST without one sends zero
  // bytes with an explicit size of 0.
  if (request.method != "PUT" && (request.body || request.method == "POST")) {
    // libcurl reads the body from the request itself, which outlives the transfer.
    const char* data = request.body ? request.body->data() : "";
    const std::size_t size = request.body ? request.body->size() : 0;
    // The size is set explicitly, so a body holding NUL bytes is sent in full and not cut at the
    // first NUL.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, data);
  }

  curl_slist* list = nullptr;
  // Each joined string is a temporary; curl_slist_append copies it before it goes.
  for (const auto& header : request.headers)
    list = curl_slist_append(list, (header.name + ": " + header.value).c_str());
  // No 100-continue round trip for large bodies. libcurl would sign the removal entry as an
  // empty header, so signed requests keep the round trip.
  if (!request.aws_sigv4) list = curl_slist_append(list, "Expect:");
  std::unique_ptr<curl_slist, ListDeleter> header_list(list);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);

  CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    // libcurl's detailed text when it wrote one, else the generic text for the code.
    std::string text = error_text[0] ? error_text : curl_easy_strerror(code);
    // max_body_bytes is set whenever too_long is, since only a cap can set it.
    if (sink.too_long) text = "the answer is longer than " + size_text(*max_body_bytes);
    long status = 0;
    // Still 0 when the failure came before any status line arrived.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return std::unexpected(HttpError{std::move(text), code == CURLE_OPERATION_TIMEDOUT, status});
  }
  Answer answer{std::move(received), {}};
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.response.status);
  char* location = nullptr;
  // libcurl resolves a relative Location against the URL just requested, so redirect_to is
  // absolute.
  if (answer.response.status / 100 == 3 && curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
      location)
    answer.redirect_to = location;
  return answer;
}

}  // namespace

// Lengths are compared first, so a name that is only a prefix of a header's name never matches.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& h : headers)
    if (h.name.size() == name.size() && strncasecmp(h.name.data(), name.data(), name.size()) == 0)
      return h.value;
  return std::nullopt;
}

// A ca_file given in the options wins; the environment is read only when it is empty.
HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {
  global_init();
  if (options_.ca_file.empty())
    if (auto file = env_text("ZZ_HTTP_CA_FILE")) options_.ca_file = *file;
}

HttpResult HttpClient::send(const HttpRequest& request) const {
  if (auto refused = refused_header(request.headers)) return std::unexpected(*refused);
  // Only GETs (and HEADs) follow, and only to https: a body or credentials sent again could
  // otherwise leave in clear text or reach a host the caller never chose.
  const bool may_follow = request.method == "GET" || request.method == "HEAD";
  std::string url = request.url;
  for (int hops = 0;; ++hops) {
    auto answer = perform(options_, request, url);
    // The error passes through as it is, with its time-out flag and status.
    if (!answer) return std::unexpected(std::move(answer.error()));
    // With following off, or with no Location on a 3xx, the answer is returned as an ordinary
    // response.
    if (!options_.follow_redirects || answer->redirect_to.empty()) return std::move(answer->response);
    const long status = answer->response.status;
    // Example: a POST answered by 303 fails with a text naming the 303 and only the target's
    // scheme and host.
    if (!may_follow || !is_https(answer->redirect_to) || hops == kMaxRedirects)
      return std::unexpected(HttpError{"the redirect " + status_line_text(status) + " to " +
                                           scheme_and_host(answer->redirect_to) + " was not followed",
                                       false, status});
    // The next hop sends the same request, with its headers and signing, to the new URL.
    url = std::move(answer->redirect_to);
  }
}

// Positional fields: method, URL, headers, then no body and no time-out; every later field keeps
// its default.
HttpResult HttpClient::get(std::string url, std::vector<HttpHeader> headers) const {
  return send({"GET", std::move(url), std::move(headers), std::nullopt, std::nullopt});
}

HttpResult HttpClient::post_json(std::string url, const Json& body, std::vector<HttpHeader> headers) const {
  headers.push_back({"Content-Type", "application/json"});
  return send({"POST", std::move(url), std::move(headers), to_text(body), std::nullopt});
}

HttpResult HttpClient::post_form(std::string url, const FormFields& fields, std::vector<HttpHeader> headers) const {
  headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
  return send({"POST", std::move(url), std::move(headers), form_encode(fields), std::nullopt});
}

HttpResult HttpClient::post_text(std::string url, std::string body, std::string content_type,
                                 std::vector<HttpHeader> headers) const {
  headers.push_back({"Content-Type", std::move(content_type)});
  return send({"POST", std::move(url), std::move(headers), std::move(body), std::nullopt});
}

// Callable without any HttpClient, hence its own global_init. libcurl's copy must go back through
// curl_free; a failed escape gives an empty string.
std::string url_encode(std::string_view text) {
  global_init();
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

// No fields give an empty string. Example: {"a b", "x&y"} becomes "a%20b=x%26y"; spaces are %20,
// never "+".
std::string form_encode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += url_encode(name);
    out += '=';
    out += url_encode(value);
  }
  return out;
}

}  // namespace core
