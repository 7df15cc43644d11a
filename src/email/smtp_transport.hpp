// Sends one message over SMTP with libcurl: a connection of its own per message (closed
// when the call ends), STARTTLS when asked for, AUTH with a user name and password, and the
// message built by libcurl's MIME writer. No state; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "email/email_error.hpp"
#include "email/mailbox.hpp"

namespace email {

struct SmtpTarget {
  std::string host;
  long port = 587;
  bool starttls = true;  // required: no STARTTLS from the server fails the send
  std::string username;
  std::string password;
};

struct SmtpMessage {
  Mailbox from;
  Mailbox to;
  std::string subject;
  std::string html_body;
  // With it the message is multipart/alternative, plain text first.
  std::optional<std::string> text_body;
};

// True for "localhost", names under ".localhost" and loopback addresses (127.0.0.0/8, ::1),
// which libcurl connects on this machine without asking a resolver.
bool is_loopback_host(std::string_view host);

// Why `host` cannot name an SMTP server: SmtpError "SMTP relay error: invalid host name"
// (empty, over 253 characters, or anything but letters, digits, '.', '-' and ':').
std::optional<EmailError> smtp_host_refusal(std::string_view host);
// Why `port` cannot: SmtpError "SMTP relay error: invalid port <n>" (outside 1 to 65535).
std::optional<EmailError> smtp_port_refusal(long port);

// Delivers `message` to `target`. Without STARTTLS the password goes only to a loopback
// server. Every exchange is bounded by 60 seconds. Failures are SmtpError with libcurl's
// description and the server's refusal where there was one; a refused MIME part is
// MessageBuildError. Certificates must chain to the system's roots or to the file of
// ZZ_HTTP_CA_FILE and match `host`; TLS 1.2 or newer.
std::expected<void, EmailError> send_smtp(const SmtpTarget& target, const SmtpMessage& message);

}  // namespace email
