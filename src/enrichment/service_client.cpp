/*
 * Posts JSON to the service and turns the outcome into either a decoded reply or a staged
 * ExchangeFailure. post classifies transport failures as Send or Read by whether a status arrived.
 * It decodes the body through reply_text, which uses iconv for a declared non-UTF-8 charset and
 * otherwise repairs invalid UTF-8. enrich and validate pass post's result through judged, which
 * adds the Status and Parse stages, with each operation's reader producing the inner response.
 */
#include "enrichment/service_client.hpp"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "core/http_reason.hpp"
#include "core/text_excerpt.hpp"
#include "core/utf8.hpp"

namespace enrichment {
namespace {

// The charset parameter of a content type in lower case, or "" without one.
std::string charset_of(const std::string& content_type) {
  std::string lower = content_type;
  // Lowercasing makes "Charset=UTF-8" and "charset=utf-8" match alike.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto at = lower.find("charset=");
  if (at == std::string::npos) return "";
  // 8 is the length of "charset=". The name runs to the next semicolon, space or tab, and quotes
  // are removed: text/html; charset="ISO-8859-1" gives iso-8859-1.
  std::string name = lower.substr(at + 8);
  name = name.substr(0, name.find_first_of("; \t"));
  std::erase(name, '"');
  return name;
}

// `bytes` in `charset` converted to UTF-8, a byte that does not convert becoming U+FFFD;
// nullopt when iconv knows no such charset.
std::optional<std::string> convert(const std::string& bytes, const std::string& charset) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  // iconv_open reports an unknown charset with (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  // Converts in 4096-byte output chunks; E2BIG only means the buffer filled, so the loop appends
  // what was written and continues.
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t done = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, to - buffer);
    // On any other failure, such as an invalid or truncated sequence, the offending byte becomes
    // U+FFFD and is skipped, and the converter's shift state is reset before resuming.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

// The inner result of a reply that arrived: a Status failure outside 2xx, a Parse failure
// when `read` (text to the inner result or the reader's error) refuses the text.
template <class Read>
auto judged(std::expected<ServiceReply, ExchangeFailure> reply, Read read)
    -> std::expected<typename decltype(read(std::string_view()))::value_type, ExchangeFailure> {
  // Transport failures pass through unchanged.
  if (!reply) return std::unexpected(reply.error());
  if (!reply->ok())
    return std::unexpected(ExchangeFailure{ExchangeStage::Status, "", reply->status, std::move(reply->text)});
  auto inner = read(reply->text);
  // A reader failure keeps the reader's message, the status and the text.
  if (!inner) return std::unexpected(ExchangeFailure{ExchangeStage::Parse, inner.error(), reply->status, std::move(reply->text)});
  return std::move(*inner);
}

// libcurl's descriptions of a connection that could not be made (name, refusal, TLS handshake).
bool is_connect_failure(const std::string& text) {
  // These phrases are matched against the transport's error text to flag a connection that never
  // came up.
  for (const char* phrase : {"Failed to connect", "Couldn't connect", "Could not resolve", "Couldn't resolve",
                             "Connection refused", "SSL connect error", "SSL_connect"})
    if (text.find(phrase) != std::string::npos) return true;
  return false;
}

}  // namespace

ServiceClient::ServiceClient(std::chrono::milliseconds time_limit)
    : http_({.timeout = time_limit, .connect_timeout = time_limit, .max_body_bytes = core::kServiceAnswerBytes}) {}

std::expected<ServiceReply, ExchangeFailure> ServiceClient::post(const std::string& url,
                                                                 const std::string& body) const {
  auto response = http_.send({.method = "POST",
                              .url = url,
                              .headers = {{"Content-Type", "application/json"}},
                              .body = body});
  if (!response) {
    const auto& e = response.error();
    // A nonzero status means the answer began arriving, so the failure happened while reading.
    // Status 0 means nothing arrived, and only that case is checked for a connect failure.
    return std::unexpected(ExchangeFailure{.stage = e.status != 0 ? ExchangeStage::Read : ExchangeStage::Send,
                                           .text = e.text,
                                           .timeout = e.timeout,
                                           .connect_failure = e.status == 0 && is_connect_failure(e.text)});
  }
  return ServiceReply{response->status,
                      reply_text(std::move(response->body), response->header("Content-Type").value_or(""))};
}

std::expected<models::EnrichmentResponse, ExchangeFailure> ServiceClient::enrich(
    const ServiceSettings& settings, const EnrichmentRequest& request) const {
  // The reader converts the wire reply into the response model; its error text becomes a Parse
  // failure in judged.
  return judged(post(settings.url, enrichment_request_body(settings.api_key, request)), [](std::string_view text) {
    auto reply = models::read_enrichment_reply(text);
    if (!reply) return std::expected<models::EnrichmentResponse, std::string>(std::unexpect, reply.error());
    return std::expected<models::EnrichmentResponse, std::string>(std::move(*reply).into_enrichment_response());
  });
}

std::expected<models::ValidationResponse, ExchangeFailure> ServiceClient::validate(
    const ServiceSettings& settings, const ValidationRequest& request) const {
  return judged(post(settings.url, validation_request_body(settings.api_key, request)), [](std::string_view text) {
    auto reply = models::read_validation_reply(text);
    if (!reply) return std::expected<models::ValidationResponse, std::string>(std::unexpect, reply.error());
    return std::expected<models::ValidationResponse, std::string>(std::move(*reply).into_validation_response());
  });
}

std::string service_status_text(long status) {
  std::string text = core::status_line_text(status);
  // core::status_line_text gives the bare number for a code it has no phrase for, and that case
  // gets the marker: 599 gives "599 <unknown status code>".
  if (text == std::to_string(status)) text += " <unknown status code>";
  return text;
}

std::string reply_text(std::string body, const std::string& content_type) {
  const std::string charset = charset_of(content_type);
  // A charset iconv does not know falls through to the UTF-8 handling below, as does a missing
  // charset.
  if (!charset.empty() && charset != "utf-8" && charset != "utf8")
    if (auto converted = convert(body, charset)) return std::move(*converted);
  // Valid UTF-8 is returned as it is; otherwise the invalid bytes are replaced.
  if (core::is_valid_utf8(body)) return body;
  return core::to_valid_utf8(body);
}

}  // namespace enrichment
