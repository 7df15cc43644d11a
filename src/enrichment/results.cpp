/*
 * Serializes the enrichment results to JSON, writing absent optional text as null; the bulk
 * result's add keeps its counts and its item list in step.
 */
#include "enrichment/results.hpp"

namespace enrichment {

using core::Json;
using core::nullable;

Json EnrichmentResult::to_json() const {
  return {{"success", success}, {"enriched", enriched},     {"street", nullable(street)},
          {"city", nullable(city)}, {"state", nullable(state)}, {"zip", nullable(zip)},
          {"phone", nullable(phone)}, {"email", nullable(email)}, {"message", nullable(message)}};
}

Json BulkEnrichmentItemResult::to_json() const {
  Json j = {{"claimed_lead_id", claimed_lead_id}, {"success", success}, {"message", nullable(message)}};
  // The status key is written only when a status is set.
  if (status) j["status"] = *status;
  return j;
}

void BulkEnrichmentResult::add(std::string claimed_lead_id, bool success, std::string message) {
  // A success raises successful and anything else raises failed; total is not touched here.
  ++(success ? successful : failed);
  results.push_back({std::move(claimed_lead_id), success, std::move(message)});
}

Json BulkEnrichmentResult::to_json() const {
  Json j = {{"total", total}, {"successful", successful}, {"failed", failed}};
  // not_found and skipped appear only when set.
  if (not_found) j["not_found"] = *not_found;
  if (skipped) j["skipped"] = *skipped;
  j["results"] = core::json_array(results);
  return j;
}

}  // namespace enrichment
