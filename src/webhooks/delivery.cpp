/*
 * Sends webhook deliveries over HTTP. post_delivery builds a JSON POST and adds a signature header
 * from sign_payload when a non-empty secret is given. It turns any transport failure or
 * non-success status into an error text.
 */
#include "webhooks/delivery.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "core/http_reason.hpp"
#include "core/text_excerpt.hpp"

namespace webhooks {

std::string sign_payload(std::string_view body, std::string_view secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The signature is an HMAC-SHA256 keyed by the secret over the exact body bytes. Its 32-byte
  // digest becomes 64 lowercase hex characters after the "sha256=" prefix.
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
  std::string out = "sha256=";
  for (unsigned int i = 0; i < length; ++i) out += fmt::format("{:02x}", digest[i]);
  return out;
}

std::expected<void, std::string> post_delivery(const core::HttpClient& client, const std::string& url,
                                               const std::string& body, const std::optional<std::string>& secret) {
  core::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers = {{"Content-Type", "application/json"}, {"User-Agent", "Zizivido-Webhook/1.0"}};
  if (secret && !secret->empty()) request.headers.push_back({"X-Webhook-Signature", sign_payload(body, *secret)});
  request.body = body;
  // Caps how much of the receiver's answer is read; only an excerpt of it reaches the error text.
  request.max_body_bytes = core::kWebhookAnswerBytes;

  auto answer = client.send(request);
  if (!answer) return std::unexpected(fmt::format("Request failed: {}", answer.error().text));
  if (answer->ok()) return {};
  return std::unexpected(fmt::format("HTTP {}: {}", core::status_line_text(answer->status), core::excerpt(answer->body)));
}

}  // namespace webhooks
