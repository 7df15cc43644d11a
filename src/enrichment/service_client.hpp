// One exchange with the validation and enrichment service: a JSON body posted to an
// operation's URL with "Content-Type: application/json" and no other header of ours, the
// whole reply text read (decoded to UTF-8), and only then its status. Every exchange is
// bounded in connecting and in all. An instance holds only settings: any number of threads
// may share one (the batch pipelines do).
#pragma once

#include <chrono>
#include <expected>
#include <string>

#include "core/http_client.hpp"
#include "enrichment/service_requests.hpp"
#include "enrichment/service_settings.hpp"
#include "models/service_reply.hpp"

namespace enrichment {

// How long connecting, and the whole exchange, may take.
inline constexpr std::chrono::seconds kServiceTimeLimit{45};

struct ServiceReply {
  long status = 0;
  std::string text;  // the whole reply body as UTF-8, undecodable bytes replaced

  bool ok() const { return status >= 200 && status <= 299; }
};

// Where an exchange failed: before any answer arrived, while its body was read, on an HTTP
// status outside 200 to 299, or on a reply text that does not read as the operation's record.
enum class ExchangeStage { Send, Read, Status, Parse };

struct ExchangeFailure {
  ExchangeStage stage = ExchangeStage::Send;
  std::string text;   // Send, Read: the transport's description; Parse: the reader's; holds no key
  long status = 0;    // Status, Parse: the reply's HTTP status
  std::string reply;  // Status, Parse: the reply text
  bool timeout = false;
  bool connect_failure = false;  // Send: no connection could be made
};

class ServiceClient {
 public:
  explicit ServiceClient(std::chrono::milliseconds time_limit = kServiceTimeLimit);

  // One POST; fails only at Send or Read.
  std::expected<ServiceReply, ExchangeFailure> post(const std::string& url, const std::string& body) const;

  // The whole exchange of an operation, up to its inner result; each caller judges the
  // inner status and words the failures itself.
  std::expected<models::EnrichmentResponse, ExchangeFailure> enrich(const ServiceSettings& settings,
                                                                   const EnrichmentRequest& request) const;
  std::expected<models::ValidationResponse, ExchangeFailure> validate(const ServiceSettings& settings,
                                                                     const ValidationRequest& request) const;

 private:
  core::HttpClient http_;
};

// "500 Internal Server Error"; a code without a standard phrase: "599 <unknown status code>".
std::string service_status_text(long status);

// The body as UTF-8: decoded from the charset that `content_type` names (UTF-8 when it names
// none or one that is not known), every byte that does not decode replaced by U+FFFD.
std::string reply_text(std::string body, const std::string& content_type);

}  // namespace enrichment
