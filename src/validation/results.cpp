/*
 * Turns validation answers into JSON objects and keeps a bulk run's counters. The add methods are
 * how items enter a BulkValidationResult: each appends exactly one item and bumps the matching
 * counters. Neither touches total, which is set by whoever builds the result, so total can exceed
 * the number of items when a run stops early. Optional fields go through nullable, so absent
 * values appear as JSON null.
 */
#include "validation/results.hpp"

namespace validation {

using core::Json;
using core::nullable;

Json ValidationResult::to_json() const {
  return {{"success", success},
          {"validated", validated},
          {"deliverable", deliverable},
          {"status", status},
          {"validated_street", nullable(validated_street)},
          {"validated_city", nullable(validated_city)},
          {"validated_state", nullable(validated_state)},
          {"validated_zip", nullable(validated_zip)},
          {"validated_zip4", nullable(validated_zip4)},
          {"delivery_point", nullable(delivery_point)},
          {"message", nullable(message)}};
}

Json BulkValidationItemResult::to_json() const {
  return {{"claimed_lead_id", claimed_lead_id},
          {"success", success},
          {"deliverable", deliverable},
          {"status", status},
          {"message", nullable(message)}};
}

void BulkValidationResult::add_validated(std::string claimed_lead_id, bool is_deliverable, std::string status,
                                         std::optional<std::string> message) {
  ++successful;
  // The conditional picks which counter to bump. Two validated leads, one deliverable and one not,
  // leave successful 2, deliverable 1 and undeliverable 1.
  ++(is_deliverable ? deliverable : undeliverable);
  results.push_back({std::move(claimed_lead_id), true, is_deliverable, std::move(status), std::move(message)});
}

void BulkValidationResult::add_failed(std::string claimed_lead_id, std::string status,
                                      std::optional<std::string> message) {
  // A failed item counts toward neither deliverable nor undeliverable, so successful always equals
  // deliverable plus undeliverable.
  ++failed;
  results.push_back({std::move(claimed_lead_id), false, false, std::move(status), std::move(message)});
}

Json BulkValidationResult::to_json() const {
  return {{"total", total},
          {"successful", successful},
          {"failed", failed},
          {"deliverable", deliverable},
          {"undeliverable", undeliverable},
          {"results", core::json_array(results)}};
}

}  // namespace validation
