#include "models/lead_list_result.hpp"

namespace models {

core::Json LeadListResult::to_json() const {
  core::Json j = core::Json::object();
  j["leads"] = core::json_array(leads);
  j["total"] = total;
  j["limit"] = limit;
  j["offset"] = offset;
  return j;
}

}  // namespace models
