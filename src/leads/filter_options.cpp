/*
 * Writes the filter-option structs as JSON objects: each list becomes an array under a fixed key,
 * statute lists go through StatuteOption::to_json, and a missing statute description is written as
 * null.
 */
#include "leads/filter_options.hpp"

namespace leads {

core::Json StatuteOption::to_json() const {
  core::Json j = core::Json::object();
  j["full_code"] = full_code;
  j["description"] = core::nullable(description);
  return j;
}

core::Json FilterOptions::to_json() const {
  // The number given to Fields equals the keys added after it: eight here, three in
  // ContextualFilterOptions.
  return core::Fields(8)
      .add("counties", counties)
      .add("case_types", case_types)
      .add("case_statuses", case_statuses)
      .add("charge_grades", charge_grades)
      .add("statutes", core::json_array(statutes))
      .add("arresting_agencies", arresting_agencies)
      .add("townships", townships)
      .add("courts", courts)
      .done();
}

core::Json ContextualFilterOptions::to_json() const {
  return core::Fields(3)
      .add("statutes", core::json_array(statutes))
      .add("arresting_agencies", arresting_agencies)
      .add("townships", townships)
      .done();
}

}  // namespace leads
