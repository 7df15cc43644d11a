/*
 * Writes one page as four keys, each lead through its own JSON form via core::json_array.
 */
#include "models/lead_list_result.hpp"

namespace models {

core::Json LeadListResult::to_json() const {
  return core::Fields(4)
      .add("leads", core::json_array(leads))
      .add("total", total)
      .add("limit", limit)
      .add("offset", offset)
      .done();
}

}  // namespace models
