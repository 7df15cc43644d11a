// Where the validation and enrichment service is and its key, read from the environment at
// each use (nothing caches them). The key travels only inside request bodies and is never
// printed. Safe from any thread.
#pragma once

#include <expected>
#include <string>

namespace enrichment {

struct ServiceSettings {
  std::string url;      // the operation's complete URL, posted to exactly as set
  std::string api_key;  // ENRICHMENT_API_KEY
};

// ENRICHMENT_API_URL and the key; "ENRICHMENT_API_URL not configured" or
// "ENRICHMENT_API_KEY not configured" (the URL is looked at first). An empty value counts as
// missing.
std::expected<ServiceSettings, std::string> enrichment_settings();
// VALIDATION_API_URL and the key, with the same texts naming VALIDATION_API_URL.
std::expected<ServiceSettings, std::string> validation_settings();

}  // namespace enrichment
