// The answers of the validation commands: one address's result and the item list of a bulk
// run (which the batch pipeline fills too). Every key is always written, absent values as
// null. Plain values; safe to share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace validation {

struct ValidationResult {
  bool success = false;    // false when the service could not validate the address
  bool validated = false;  // whether the claimed lead is now marked validated
  bool deliverable = false;
  std::string status;
  std::optional<std::string> validated_street, validated_city, validated_state, validated_zip, validated_zip4,
      delivery_point;
  std::optional<std::string> message;

  core::Json to_json() const;
};

struct BulkValidationItemResult {
  std::string claimed_lead_id;
  bool success = false;
  bool deliverable = false;
  std::string status;  // the answer's word, or "error" / "quota_exceeded" for a failed lead
  std::optional<std::string> message;

  core::Json to_json() const;
};

struct BulkValidationResult {
  std::int32_t total = 0;
  std::int32_t successful = 0;
  std::int32_t failed = 0;
  std::int32_t deliverable = 0;
  std::int32_t undeliverable = 0;
  std::vector<BulkValidationItemResult> results;

  // Appends a validated lead's item, counted successful and (un)deliverable.
  void add_validated(std::string claimed_lead_id, bool deliverable, std::string status,
                     std::optional<std::string> message);
  // Appends a failed lead's item with `status` ("error", "quota_exceeded").
  void add_failed(std::string claimed_lead_id, std::string status, std::optional<std::string> message);
  core::Json to_json() const;
};

}  // namespace validation
