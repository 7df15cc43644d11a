#include "models/lead.hpp"

namespace models {

using core::nullable;

core::Json Lead::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["docket_number"] = docket_number;
  j["dnh"] = nullable(dnh);
  j["case_caption"] = nullable(case_caption);
  j["case_type"] = nullable(case_type);
  j["case_status"] = nullable(case_status);
  j["filing_date"] = nullable(filing_date);
  j["county"] = county;
  j["court_office"] = court_office;
  j["otn"] = nullable(otn);
  j["complaint_number"] = nullable(complaint_number);
  j["incident_number"] = nullable(incident_number);
  j["primary_participant"] = nullable(primary_participant);
  j["dob"] = nullable(dob);
  j["docket_sheet_url"] = nullable(docket_sheet_url);
  j["court_summary_url"] = nullable(court_summary_url);
  j["defendant_id"] = nullable(defendant_id);
  j["plaintiff_id"] = nullable(plaintiff_id);
  j["court_id"] = nullable(court_id);
  j["judge_id"] = nullable(judge_id);
  j["judge_name"] = nullable(judge_name);
  j["next_hearing_date"] = nullable(next_hearing_date);
  j["next_hearing_time"] = nullable(next_hearing_time);
  j["next_hearing_type"] = nullable(next_hearing_type);
  j["primary_charge"] = nullable(primary_charge);
  j["charge_count"] = nullable(charge_count);
  j["claim_amount"] = core::number_or_null(claim_amount);
  j["arresting_agency"] = nullable(arresting_agency);
  j["township"] = nullable(township);
  j["defendant_first_name"] = nullable(defendant_first_name);
  j["defendant_last_name"] = nullable(defendant_last_name);
  j["defendant_middle_name"] = nullable(defendant_middle_name);
  j["defendant_suffix"] = nullable(defendant_suffix);
  j["defendant_phone"] = nullable(defendant_phone);
  j["defendant_email"] = nullable(defendant_email);
  j["defendant_sex"] = nullable(defendant_sex);
  j["defendant_race"] = nullable(defendant_race);
  j["defendant_city"] = nullable(defendant_city);
  j["defendant_state"] = nullable(defendant_state);
  j["defendant_zip"] = nullable(defendant_zip);
  j["defendant_street"] = nullable(defendant_street);
  j["defendant_validated_street"] = nullable(defendant_validated_street);
  j["defendant_validated_city"] = nullable(defendant_validated_city);
  j["defendant_validated_state"] = nullable(defendant_validated_state);
  j["defendant_validated_zip"] = nullable(defendant_validated_zip);
  j["defendant_validated_zip4"] = nullable(defendant_validated_zip4);
  j["defendant_address_validated"] = nullable(defendant_address_validated);
  j["defendant_address_deliverable"] = nullable(defendant_address_deliverable);
  j["defendant_address_deliverability_status"] = nullable(defendant_address_deliverability_status);
  j["defendant_docket_city"] = nullable(defendant_docket_city);
  j["defendant_docket_state"] = nullable(defendant_docket_state);
  j["defendant_docket_zip"] = nullable(defendant_docket_zip);
  j["plaintiff_first_name"] = nullable(plaintiff_first_name);
  j["plaintiff_last_name"] = nullable(plaintiff_last_name);
  j["plaintiff_is_organization"] = nullable(plaintiff_is_organization);
  j["plaintiff_phone"] = nullable(plaintiff_phone);
  j["plaintiff_email"] = nullable(plaintiff_email);
  j["defendant_attorney_name"] = nullable(defendant_attorney_name);
  j["defendant_attorney_firm"] = nullable(defendant_attorney_firm);
  j["defendant_attorney_phone"] = nullable(defendant_attorney_phone);
  j["plaintiff_attorney_name"] = nullable(plaintiff_attorney_name);
  j["plaintiff_attorney_firm"] = nullable(plaintiff_attorney_firm);
  j["plaintiff_attorney_phone"] = nullable(plaintiff_attorney_phone);
  return j;
}

core::Json lead_or_null(const std::optional<Lead>& lead) {
  return lead ? lead->to_json() : core::Json(nullptr);
}

}  // namespace models
