// The answers of the enrichment commands: one lead's result and the item list of a bulk run
// (which the batch pipelines fill too). Every key is always written, absent values as null.
// Plain values; safe to share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace enrichment {

struct EnrichmentResult {
  bool success = false;
  bool enriched = false;  // whether the claimed lead is now marked enriched
  std::optional<std::string> street, city, state, zip, phone, email;
  std::optional<std::string> message;

  core::Json to_json() const;
};

struct BulkEnrichmentItemResult {
  std::string claimed_lead_id;
  bool success = false;
  std::optional<std::string> message;
  // "found", "not_found", "failed" or "skipped"; absent for the single-lead bulk command.
  std::optional<std::string> status;

  core::Json to_json() const;
};

struct BulkEnrichmentResult {
  std::int32_t total = 0;
  std::int32_t successful = 0;
  std::int32_t failed = 0;
  // Written only by the batch, whose four counts add up to `total`.
  std::optional<std::int32_t> not_found, skipped;
  std::vector<BulkEnrichmentItemResult> results;

  // Appends an item and counts it.
  void add(std::string claimed_lead_id, bool success, std::string message);
  core::Json to_json() const;
};

}  // namespace enrichment
