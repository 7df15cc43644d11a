#include "leads/filter_options.hpp"

namespace leads {

core::Json StatuteOption::to_json() const {
  core::Json j = core::Json::object();
  j["full_code"] = full_code;
  j["description"] = core::nullable(description);
  return j;
}

core::Json FilterOptions::to_json() const {
  core::Json j = core::Json::object();
  j["counties"] = counties;
  j["case_types"] = case_types;
  j["case_statuses"] = case_statuses;
  j["charge_grades"] = charge_grades;
  j["statutes"] = core::json_array(statutes);
  j["arresting_agencies"] = arresting_agencies;
  j["townships"] = townships;
  j["courts"] = courts;
  return j;
}

core::Json ContextualFilterOptions::to_json() const {
  core::Json j = core::Json::object();
  j["statutes"] = core::json_array(statutes);
  j["arresting_agencies"] = arresting_agencies;
  j["townships"] = townships;
  return j;
}

}  // namespace leads
