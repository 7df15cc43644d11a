// The error of sending e-mail, with its display texts ("SMTP error: ..." and the like).
// A plain value; safe to copy between threads.
#pragma once

#include <string>

namespace email {

struct EmailError {
  enum class Kind { NotConfigured, SmtpError, MessageBuildError, InvalidAddress };

  Kind kind;
  std::string detail;

  // The fixed prefix of the kind, then the detail: "Email not configured: ", "SMTP error: ",
  // "Message building error: " or "Invalid email address: ".
  std::string text() const;

  static EmailError not_configured(std::string detail) { return {Kind::NotConfigured, std::move(detail)}; }
  static EmailError smtp(std::string detail) { return {Kind::SmtpError, std::move(detail)}; }
  static EmailError message_build(std::string detail) { return {Kind::MessageBuildError, std::move(detail)}; }
  static EmailError invalid_address(std::string detail) { return {Kind::InvalidAddress, std::move(detail)}; }

  bool operator==(const EmailError&) const = default;
};

}  // namespace email
