// A reply of the enrichment and validation service: its body, decoded to UTF-8 as the client
// does, read as either operation's record and reduced to the inner result. The first part
// (up to a NUL byte) is the reply's Content-Type.
#include <cstdint>
#include <string>

#include "core/text_excerpt.hpp"
#include "enrichment/service_client.hpp"
#include "fuzz_parts.hpp"
#include "models/service_reply.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > core::kServiceAnswerBytes) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  const std::string text = enrichment::reply_text(std::string(parts[1]), std::string(parts[0]));
  if (auto enriched = models::read_enrichment_reply(text)) (void)std::move(*enriched).into_enrichment_response();
  if (auto validated = models::read_validation_reply(text)) {
    auto inner = std::move(*validated).into_validation_response();
    (void)models::is_deliverable_status(inner.status);
  }
  return 0;
}
