// One signed JSON POST to a webhook endpoint, shared by deliveries and test deliveries.
// Pure functions over a caller's client; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/http_client.hpp"

namespace webhooks {

// "sha256=" and the lower-case hex HMAC-SHA-256 of `body` under the secret's bytes.
std::string sign_payload(std::string_view body, std::string_view secret);

// POSTs `body` as JSON with the delivery headers, signed when `secret` is present and not
// empty; the answer is read up to core::kWebhookAnswerBytes. Success for a 2xx answer; else
// "Request failed: <client's text>" or "HTTP <code> <reason>: <excerpt of the answer body>".
std::expected<void, std::string> post_delivery(const core::HttpClient& client, const std::string& url,
                                               const std::string& body, const std::optional<std::string>& secret);

}  // namespace webhooks
