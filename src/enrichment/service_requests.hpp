// The request bodies of the validation and enrichment service, byte for byte: compact JSON,
// members in ascending key order, the key as "api_key". Also the enrichment request of a
// court-record lead. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "models/lead.hpp"

namespace enrichment {

// The data source asked for when the caller names none.
inline constexpr std::string_view kDefaultProvider = "whitepages";

struct EnrichmentRequest {
  std::int64_t defendant_id = 0;
  std::string name;
  std::string provider;
  std::string state;
  std::string zip;
};

struct ValidationRequest {
  std::optional<std::int64_t> person_id;  // null in the body when absent
  std::string street;
  std::string city;
  std::string state;
  std::string zip;
};

// {"api_key","defendant_id","name","provider","state","zip"}
std::string enrichment_request_body(std::string_view api_key, const EnrichmentRequest& request);
// {"api_key","city","person_id","state","street","zip"}
std::string validation_request_body(std::string_view api_key, const ValidationRequest& request);

// The defendant's first and last name joined by one space (a missing part empty), white
// space trimmed from both ends.
std::string defendant_name(const models::Lead& lead);

// Why a lead gets no enrichment request; the name is looked at before the person id.
enum class EnrichmentRefusal { NoName, NoDefendantId };

// The request for `lead`: its name, its defendant id, the docket state and ZIP when present,
// else the defendant's own, else empty text.
std::expected<EnrichmentRequest, EnrichmentRefusal> enrichment_request_for(const models::Lead& lead,
                                                                           std::string provider);

}  // namespace enrichment
