// The SMTP relays of SendGrid and Mailgun: their published hosts on port 587 unless the
// settings SENDGRID_SMTP_HOST and MAILGUN_SMTP_HOST name another "host" or "host:port" (the
// tests and the demo point them at the local SMTP server). Reads the environment; safe
// from any thread.
#pragma once

#include <expected>
#include <string>

namespace email {

struct RelayHost {
  std::string host;
  long port = 587;
};

// The error names the setting that does not read as host and port.
std::expected<RelayHost, std::string> sendgrid_relay();
std::expected<RelayHost, std::string> mailgun_relay();

}  // namespace email
