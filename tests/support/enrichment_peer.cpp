/*
 * Drives the local enrichment and validation peer with a scope of its own, "e<pid>-<n>". The
 * constructor derives a control URL and two operation URLs under that scope. `queue` posts canned
 * replies to the control path and `requests` reads back what the peer received, both with a
 * 20-second HTTP timeout.
 */
#include "support/enrichment_peer.hpp"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "core/env_var.hpp"

namespace testing_support {

// An unset variable gives "", so the URLs built from it have no host.
std::string EnrichmentPeer::base_url() { return core::env_text("ZZ_ENRICHMENT_URL").value_or(""); }

EnrichmentPeer::EnrichmentPeer() : http_(core::HttpClientOptions{.timeout = std::chrono::seconds(20)}) {
  // The counter is shared by every instance in the process, so each peer gets its own scope.
  static std::atomic<int> scopes{0};
  const std::string scope = "e" + std::to_string(::getpid()) + "-" + std::to_string(++scopes);
  control_ = base_url() + "/control/" + scope;
  enrichment_url_ = base_url() + "/" + scope + "/enrichment/whitepages-lookup-v2";
  validation_url_ = base_url() + "/" + scope + "/address/validate-v2";
}

void EnrichmentPeer::queue(const core::Json& replies) {
  auto response = http_.post_json(control_ + "/replies", replies);
  // Only a 204 counts as accepted.
  if (!response || response->status != 204) throw std::runtime_error("enrichment peer did not take the replies");
}

core::Json EnrichmentPeer::requests() {
  auto response = http_.get(control_ + "/requests");
  if (!response || response->status != 200) throw std::runtime_error("enrichment peer unreachable");
  return core::Json::parse(response->body);
}

}  // namespace testing_support
