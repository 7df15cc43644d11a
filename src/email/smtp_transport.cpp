/*
 * Sends one e-mail to an SMTP server through libcurl. The host and port are checked first, and a
 * send without STARTTLS is refused unless the server is on loopback. Then the MIME parts, header
 * lines and recipient list are built and a new easy handle is set up and run. While the transfer
 * runs, on_debug records the server's last 4xx or 5xx reply in a Replies value that the handle
 * carries as its debug data. failure_text joins that reply with libcurl's own error text.
 */
#include "email/smtp_transport.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <ctime>
#include <memory>
#include <mutex>

#include "core/env_var.hpp"
#include "core/lower_case.hpp"
#include "email/header_text.hpp"

namespace email {
namespace {

// Seconds, used both for connecting and for each wait on a server reply.
constexpr long kTimeoutSeconds = 60;

// These deleters let unique_ptr free each libcurl object on every early return of send_smtp.
struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using List = std::unique_ptr<curl_slist, ListDeleter>;

// curl_global_init is not thread-safe, so call_once runs it a single time even when sends start at
// the same moment on several threads.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl_slist_append returns the list's new head, so the list leaves the unique_ptr for the call
// and the returned head is put back.
void append(List& list, const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); }

// The server's latest refusal (a 4xx or 5xx reply line); libcurl's own descriptions leave
// the reply text out.
struct Replies {
  std::string refusal;
};
// Only incoming server lines that start with '4' or '5' are kept, with trailing CR and LF removed;
// each one overwrites the one before, so the last refusal wins. Returning 0 is what libcurl
// expects from a debug callback.
int on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN || size == 0 || (data[0] != '4' && data[0] != '5')) return 0;
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  static_cast<Replies*>(user)->refusal = line;
  return 0;
}

// RFC 5322 date of now, in UTC.
std::string date_header() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r is the reentrant form, so concurrent sends do not share a static tm.
  gmtime_r(&now, &utc);
  // The fixed format comes to 37 characters, well inside 64.
  char text[64];
  std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// Host names and IP addresses only: nothing that would change what the URL names.
bool valid_host(std::string_view host) {
  // 253 is the longest DNS name. Brackets, '@', '/', '%' and spaces are all rejected, so the URL
  // cannot gain user info, a path or a zone.
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

std::string url_of(const SmtpTarget& target) {
  const bool ipv6 = target.host.find(':') != std::string::npos;
  return "smtp://" + (ipv6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
}

std::expected<void, EmailError> add_part(curl_mime* mime, const std::string& body, const char* type) {
  curl_mimepart* part = curl_mime_addpart(mime);
  if (!part) return std::unexpected(EmailError::message_build("cannot add a MIME part"));
  // All three calls run before any code is checked, because the list is built first. The first
  // code that is not CURLE_OK becomes the error.
  for (CURLcode code : {curl_mime_data(part, body.data(), body.size()), curl_mime_type(part, type),
                        curl_mime_encoder(part, "quoted-printable")})
    if (code != CURLE_OK) return std::unexpected(EmailError::message_build(curl_easy_strerror(code)));
  return {};
}

std::string failure_text(CURLcode code, const char* error_text, const Replies& replies) {
  // The error buffer starts zeroed, so an empty first byte means libcurl wrote no detail and the
  // generic description for the code is used instead.
  std::string detail = error_text[0] ? error_text : curl_easy_strerror(code);
  if (!replies.refusal.empty()) detail += " (server replied: " + replies.refusal + ")";
  return detail;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  const std::string name = core::to_lower_unicode(host);
  if (name == "localhost" || name.ends_with(".localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::optional<EmailError> smtp_host_refusal(std::string_view host) {
  if (!valid_host(host)) return EmailError::smtp("SMTP relay error: invalid host name");
  return std::nullopt;
}

std::optional<EmailError> smtp_port_refusal(long port) {
  if (port < 1 || port > 65535) return EmailError::smtp("SMTP relay error: invalid port " + std::to_string(port));
  return std::nullopt;
}

std::expected<void, EmailError> send_smtp(const SmtpTarget& target, const SmtpMessage& message) {
  if (auto refusal = smtp_host_refusal(target.host)) return std::unexpected(*refusal);
  if (auto refusal = smtp_port_refusal(target.port)) return std::unexpected(*refusal);
  // The user name and password are always set below, so a connection without TLS is allowed only
  // to a loopback host, where they stay on this machine.
  if (!target.starttls && !is_loopback_host(target.host))
    return std::unexpected(EmailError::smtp("the password is not sent to " + target.host +
                                            " over a connection without TLS; switch TLS on"));

  global_init();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return std::unexpected(EmailError::smtp("SMTP relay error: cannot create a connection handle"));
  CURL* h = easy.get();

  // The MIME tree is tied to this handle. Declared after easy, it is destroyed before the handle.
  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(h));
  if (!mime) return std::unexpected(EmailError::message_build("cannot create the message"));
  // The plain part is added before the HTML one, so multipart/alternative lists the plain text
  // first.
  if (message.text_body)
    if (auto added = add_part(mime.get(), *message.text_body, "text/plain; charset=utf-8"); !added) return added;
  if (auto added = add_part(mime.get(), message.html_body, "text/html; charset=utf-8"); !added) return added;

  List headers;
  append(headers, date_header());
  append(headers, "From: " + mailbox_header(message.from));
  append(headers, "To: " + mailbox_header(message.to));
  append(headers, "Subject: " + encoded_header_text(message.subject));
  // libcurl writes this type on the top part, with its boundary, instead of multipart/mixed.
  if (message.text_body) append(headers, "Content-Type: multipart/alternative");
  List recipients;
  append(recipients, "<" + message.to.address + ">");
  const std::string mail_from = "<" + message.from.address + ">";

  char error_text[CURL_ERROR_SIZE] = {0};
  Replies replies;
  const std::string url = url_of(target);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Only smtp is allowed, so the handle can never use another scheme.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
  // This keeps libcurl from using signals, which could reach any thread of the process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // feeds on_debug; nothing is printed
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, on_debug);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &replies);
  // CURLUSESSL_ALL makes STARTTLS required: a server that does not offer it fails the send.
  curl_easy_setopt(h, CURLOPT_USE_SSL, target.starttls ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_NONE));
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  const std::string ca_file = core::env_text("ZZ_HTTP_CA_FILE").value_or("");
  // Without the variable, libcurl checks certificates against its default roots.
  if (!ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(h, CURLOPT_USERNAME, target.username.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, target.password.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, mail_from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
  // For SMTP uploads, libcurl writes these lines as the message's own headers.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);

  const CURLcode code = curl_easy_perform(h);
  // Every buffer and list passed to the handle is still alive here, because all of them are locals
  // that end with the function.
  if (code != CURLE_OK) return std::unexpected(EmailError::smtp(failure_text(code, error_text, replies)));
  return {};
}

}  // namespace email
