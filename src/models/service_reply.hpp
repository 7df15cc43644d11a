// The replies of the validation and enrichment service: the whole-reply records of its two
// operations, their inner results and the strict reading of a reply text. A reply carries
// its result nested under "body" or flat at the top level; the converters pick the inner
// result. Plain values and pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace models {

// The inner result of an enrichment; `status` "success" is a lookup that found data.
struct EnrichmentResponse {
  std::string status;
  std::optional<std::string> street, city, state, zip, phone, email, message;
};

struct EnrichmentApiResponse {
  std::optional<std::int32_t> status_code;  // read, never used
  std::optional<EnrichmentResponse> body;
  // The top-level members of the same names; a missing or null "status" reads as "error".
  EnrichmentResponse flat;

  // The body when there is one (every top-level member discarded), else the flat members.
  EnrichmentResponse into_enrichment_response() &&;
};

// The inner result of a validation; see is_deliverable_status.
struct ValidationResponse {
  std::string status;
  std::optional<std::string> message, validated_street, validated_city, validated_state, validated_zip, validated_zip4,
      delivery_point, dpv_match;
  std::optional<std::vector<std::string>> dpv_footnotes;
  std::optional<bool> cached;
};

struct ValidationApiResponse {
  std::optional<std::int32_t> status_code;  // read, never used
  std::optional<ValidationResponse> body;
  // The top-level members of the same names; a missing or null "status" reads as "error".
  ValidationResponse flat;

  ValidationResponse into_validation_response() &&;
};

// The service's words, compared exactly.
inline constexpr std::string_view kEnrichmentFound = "success";
inline constexpr std::string_view kValidationError = "error";
// "deliverable" and "deliverable_needs_unit".
bool is_deliverable_status(std::string_view status);

// The reply text read strictly: one JSON object with white space around it at most, listed
// members of exactly their types (null counting as absent), none twice in an object, an
// inner "status" required; other members are skipped. The error is the reader's text.
std::expected<EnrichmentApiResponse, std::string> read_enrichment_reply(std::string_view text);
std::expected<ValidationApiResponse, std::string> read_validation_reply(std::string_view text);

}  // namespace models
