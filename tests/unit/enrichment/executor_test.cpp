// How one batch lookup that got no answer is classed: a refused connection is worth a
// retry, a request that could never be sent is not.
#include "enrichment/executor.hpp"

#include <gtest/gtest.h>

namespace {

using enrichment::outcome::Failed;

TEST(ExecuteSingle, ARefusedConnectionIsRetryableAndABadAddressIsNot) {
  const enrichment::ServiceClient client(std::chrono::seconds(2));
  const enrichment::EnrichmentTask task{.claimed_lead_id = "c1", .name = "Ann Lee", .provider = "whitepages",
                                        .defendant_id = 11};
  const struct {
    const char* url;
    bool retryable;
  } cases[] = {{"http://127.0.0.1:1/enrichment/whitepages-lookup-v2", true},
               {"nosuchscheme://127.0.0.1/enrichment", false}};
  for (const auto& c : cases) {
    const auto result = enrichment::execute_single(client, {c.url, "key"}, task);
    const auto* failed = std::get_if<Failed>(&result);
    ASSERT_NE(failed, nullptr) << c.url;
    EXPECT_FALSE(failed->status.has_value()) << c.url;
    EXPECT_EQ(failed->retryable, c.retryable) << c.url;
  }
}

}  // namespace
