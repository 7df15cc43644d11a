/*
 * Writes a saved search. filters_json goes out as a string holding the filter's text, not as a
 * nested object, and an absent description still gets its key.
 */
#include "models/saved_search.hpp"

namespace models {

core::Json SavedSearch::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["tenant_id"] = tenant_id;
  j["user_id"] = user_id;
  j["name"] = name;
  j["description"] = core::nullable(description);
  j["filters_json"] = filters_json;
  j["created_at"] = created_at;
  j["updated_at"] = updated_at;
  return j;
}

}  // namespace models
