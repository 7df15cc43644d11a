// Which addresses webhooks may be delivered to. Deliveries run on every member's machine, so
// an address must not make them probe their own network. Pure; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace webhooks {

// Nothing when deliveries may go to `url`: http or https (in lower case) with a host, never
// a link-local address (169.254.0.0/16, fe80::/10), plain http only to this machine
// (localhost, 127.0.0.0/8, ::1). Otherwise the refusal's text; one not starting with
// "http://" or "https://" gets "Invalid URL format. Must start with http:// or https://".
std::expected<void, std::string> check_webhook_url(std::string_view url);

}  // namespace webhooks
