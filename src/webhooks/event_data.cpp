/*
 * Turns each webhook event record into the JSON object sent as a delivery's data, with one key per
 * field under that field's own name. Optional texts go through core::nullable and the claim amount
 * through core::number_or_null. The export record nests each lead's own object in its leads array
 * through core::json_array.
 */
#include "webhooks/event_data.hpp"

namespace webhooks {

using core::nullable;

core::Json LeadClaimedData::to_json() const {
  core::Json j = core::Json::object();
  j["lead_ids"] = lead_ids;
  j["docket_numbers"] = docket_numbers;
  // count is written exactly as stored; nothing here derives it from lead_ids or docket_numbers,
  // so a count that disagrees with those lists passes through unchanged.
  j["count"] = count;
  j["user_id"] = user_id;
  return j;
}

core::Json SavedSearchData::to_json() const {
  core::Json j = core::Json::object();
  j["search_id"] = search_id;
  j["name"] = name;
  j["user_id"] = user_id;
  return j;
}

core::Json ExportedLead::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["docket_number"] = docket_number;
  j["case_caption"] = nullable(case_caption);
  j["case_type"] = nullable(case_type);
  j["case_status"] = nullable(case_status);
  j["filing_date"] = nullable(filing_date);
  j["county"] = county;
  j["court_office"] = court_office;
  j["next_hearing_date"] = nullable(next_hearing_date);
  j["next_hearing_time"] = nullable(next_hearing_time);
  j["next_hearing_type"] = nullable(next_hearing_type);
  j["primary_charge"] = nullable(primary_charge);
  j["claim_amount"] = core::number_or_null(claim_amount);
  j["defendant_name"] = nullable(defendant_name);
  j["defendant_street"] = nullable(defendant_street);
  j["defendant_city"] = nullable(defendant_city);
  j["defendant_state"] = nullable(defendant_state);
  j["defendant_zip"] = nullable(defendant_zip);
  j["defendant_phone"] = nullable(defendant_phone);
  j["defendant_email"] = nullable(defendant_email);
  j["defendant_docket_city"] = nullable(defendant_docket_city);
  j["defendant_docket_state"] = nullable(defendant_docket_state);
  j["defendant_docket_zip"] = nullable(defendant_docket_zip);
  j["plaintiff_name"] = nullable(plaintiff_name);
  j["plaintiff_phone"] = nullable(plaintiff_phone);
  j["plaintiff_email"] = nullable(plaintiff_email);
  j["docket_sheet_url"] = nullable(docket_sheet_url);
  j["court_summary_url"] = nullable(court_summary_url);
  // An absent map becomes JSON null; a present map, even an empty one, goes through core::Json's
  // conversion from the map instead.
  j["custom_fields"] = custom_fields ? core::Json(*custom_fields) : core::Json(nullptr);
  return j;
}

core::Json LeadExportedData::to_json() const {
  // The 4 given to core::Fields matches the four keys added below.
  return core::Fields(4)
      .add("leads", core::json_array(leads))
      .add("count", count)
      .add("file_path", file_path)
      .add("user_id", user_id)
      .done();
}

}  // namespace webhooks
