// The local validation and enrichment service (tests/peers/enrichment.js, started by
// scripts/test.sh) from a test: a scope of the test's own with its two operation URLs, its
// answers queued ahead and its requests read back. One test thread uses an instance.
#pragma once

#include <string>

#include "core/http_client.hpp"
#include "core/json.hpp"

namespace testing_support {

class EnrichmentPeer {
 public:
  EnrichmentPeer();

  static std::string base_url();  // "" when the service is not running
  // ENRICHMENT_API_URL and VALIDATION_API_URL of this peer's scope.
  const std::string& enrichment_url() const { return enrichment_url_; }
  const std::string& validation_url() const { return validation_url_; }

  // Queues the next answers: [{status, body (text or JSON), delay_ms, content_type, cut,
  // defendant_id}]; one with "defendant_id" answers only the request about that person.
  void queue(const core::Json& replies);
  // The requests received so far: [{method, path, headers, body}].
  core::Json requests();

 private:
  std::string control_;
  std::string enrichment_url_;
  std::string validation_url_;
  core::HttpClient http_;
};

// Fails the current test unless the validation and enrichment service is running.
#define ZZ_REQUIRE_ENRICHMENT()                                                  \
  ASSERT_FALSE(::testing_support::EnrichmentPeer::base_url().empty())            \
      << "the local enrichment service is not running: run the tests with scripts/test.sh"

}  // namespace testing_support
