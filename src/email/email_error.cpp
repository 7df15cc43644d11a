/*
 * Renders an EmailError as its kind's fixed prefix followed by the detail.
 */
#include "email/email_error.hpp"

namespace email {

std::string EmailError::text() const {
  switch (kind) {
    case Kind::NotConfigured: return "Email not configured: " + detail;
    case Kind::SmtpError: return "SMTP error: " + detail;
    case Kind::MessageBuildError: return "Message building error: " + detail;
    case Kind::InvalidAddress: return "Invalid email address: " + detail;
  }
  // A kind outside the four enumerators yields the bare detail.
  return detail;
}

}  // namespace email
