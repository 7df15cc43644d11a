// A tenant's named lead filter. A plain value; written to JSON only. Safe to share.
#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"

namespace models {

struct SavedSearch {
  std::string id;
  std::string tenant_id;
  std::string user_id;
  std::string name;
  std::optional<std::string> description;
  // The filter as the text `LeadFilter::to_json` gave; it travels as a JSON string.
  std::string filters_json;
  std::string created_at;
  std::string updated_at;

  core::Json to_json() const;
};

}  // namespace models
