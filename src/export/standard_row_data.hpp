// One exported row: a court-record lead with what the export found out about it. Refers to
// data the caller owns and lives only while the row is built.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/lead.hpp"
#include "models/lead_details.hpp"

namespace exports {

struct StandardRowData {
  const std::vector<models::Charge>* charges = nullptr;  // in sequence order; null: no charge list
  std::optional<std::string> judge_name;
  std::optional<std::string> predicted_gender;
  const models::Lead& lead;
  bool is_enriched = false;
  bool is_validated = false;
};

}  // namespace exports
