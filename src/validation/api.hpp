// The validation client: the validation operation's URL and key, read when it is made, and
// one exchange per address with the texts the single-address validation answers. A value
// used by one task at a time; each call makes its own.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "enrichment/service_client.hpp"
#include "enrichment/service_settings.hpp"
#include "models/service_reply.hpp"

namespace validation {

class ValidationApi {
 public:
  // VALIDATION_API_URL, then ENRICHMENT_API_KEY; a missing one's "... not configured" text,
  // and then no client is made and nothing is sent.
  static std::expected<ValidationApi, std::string> create();

  // One validation exchange. Errors: "Failed to call validation API: ...", "Failed to read
  // validation response: ...", "Validation API error (<status>): <reply>", "Failed to parse
  // validation response: <reader's text> - <reply>".
  std::expected<models::ValidationResponse, std::string> validate(std::optional<std::int64_t> person_id,
                                                                  std::string street, std::string city,
                                                                  std::string state, std::string zip) const;

 private:
  explicit ValidationApi(enrichment::ServiceSettings settings) : settings_(std::move(settings)) {}

  enrichment::ServiceSettings settings_;
  enrichment::ServiceClient client_;
};

}  // namespace validation
