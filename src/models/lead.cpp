/*
 * Turns a lead into the JSON object the interface reads, one key per member in declaration order,
 * and gives a lead that may be missing as that object or as null. Each optional member goes
 * through nullable, so an empty member is still written as a key whose value is null rather than
 * left out. Only claim_amount takes another path, because a double can hold values JSON cannot.
 */
#include "models/lead.hpp"

namespace models {

using core::nullable;

core::Json Lead::to_json() const {
  // 63 is the number of add calls below, one per Lead member; a member added to Lead appears in
  // the JSON only once it has its own add call here.
  core::Fields fields(63);
  // id, docket_number, county and court_office are plain members and are always written as values;
  // every other key can be null.
  fields.add("id", id);
  fields.add("docket_number", docket_number);
  fields.add("dnh", nullable(dnh));
  fields.add("case_caption", nullable(case_caption));
  fields.add("case_type", nullable(case_type));
  fields.add("case_status", nullable(case_status));
  fields.add("filing_date", nullable(filing_date));
  fields.add("county", county);
  fields.add("court_office", court_office);
  fields.add("otn", nullable(otn));
  fields.add("complaint_number", nullable(complaint_number));
  fields.add("incident_number", nullable(incident_number));
  fields.add("primary_participant", nullable(primary_participant));
  fields.add("dob", nullable(dob));
  fields.add("docket_sheet_url", nullable(docket_sheet_url));
  fields.add("court_summary_url", nullable(court_summary_url));
  fields.add("defendant_id", nullable(defendant_id));
  fields.add("plaintiff_id", nullable(plaintiff_id));
  fields.add("court_id", nullable(court_id));
  fields.add("judge_id", nullable(judge_id));
  fields.add("judge_name", nullable(judge_name));
  fields.add("next_hearing_date", nullable(next_hearing_date));
  fields.add("next_hearing_time", nullable(next_hearing_time));
  fields.add("next_hearing_type", nullable(next_hearing_type));
  fields.add("primary_charge", nullable(primary_charge));
  fields.add("charge_count", nullable(charge_count));
  // The amount uses number_or_null instead of nullable because a double can be NaN or infinite,
  // which JSON cannot represent; those are written as null like an empty amount.
  fields.add("claim_amount", core::number_or_null(claim_amount));
  fields.add("arresting_agency", nullable(arresting_agency));
  fields.add("township", nullable(township));
  fields.add("defendant_first_name", nullable(defendant_first_name));
  fields.add("defendant_last_name", nullable(defendant_last_name));
  fields.add("defendant_middle_name", nullable(defendant_middle_name));
  fields.add("defendant_suffix", nullable(defendant_suffix));
  fields.add("defendant_phone", nullable(defendant_phone));
  fields.add("defendant_email", nullable(defendant_email));
  fields.add("defendant_sex", nullable(defendant_sex));
  fields.add("defendant_race", nullable(defendant_race));
  fields.add("defendant_city", nullable(defendant_city));
  fields.add("defendant_state", nullable(defendant_state));
  fields.add("defendant_zip", nullable(defendant_zip));
  fields.add("defendant_street", nullable(defendant_street));
  fields.add("defendant_validated_street", nullable(defendant_validated_street));
  fields.add("defendant_validated_city", nullable(defendant_validated_city));
  fields.add("defendant_validated_state", nullable(defendant_validated_state));
  fields.add("defendant_validated_zip", nullable(defendant_validated_zip));
  fields.add("defendant_validated_zip4", nullable(defendant_validated_zip4));
  // The optional flags keep three states in the output: true, false, and null when the member is
  // empty.
  fields.add("defendant_address_validated", nullable(defendant_address_validated));
  fields.add("defendant_address_deliverable", nullable(defendant_address_deliverable));
  fields.add("defendant_address_deliverability_status", nullable(defendant_address_deliverability_status));
  fields.add("defendant_docket_city", nullable(defendant_docket_city));
  fields.add("defendant_docket_state", nullable(defendant_docket_state));
  fields.add("defendant_docket_zip", nullable(defendant_docket_zip));
  fields.add("plaintiff_first_name", nullable(plaintiff_first_name));
  fields.add("plaintiff_last_name", nullable(plaintiff_last_name));
  fields.add("plaintiff_is_organization", nullable(plaintiff_is_organization));
  fields.add("plaintiff_phone", nullable(plaintiff_phone));
  fields.add("plaintiff_email", nullable(plaintiff_email));
  fields.add("defendant_attorney_name", nullable(defendant_attorney_name));
  fields.add("defendant_attorney_firm", nullable(defendant_attorney_firm));
  fields.add("defendant_attorney_phone", nullable(defendant_attorney_phone));
  fields.add("plaintiff_attorney_name", nullable(plaintiff_attorney_name));
  fields.add("plaintiff_attorney_firm", nullable(plaintiff_attorney_firm));
  fields.add("plaintiff_attorney_phone", nullable(plaintiff_attorney_phone));
  return fields.done();
}

// The null is built as core::Json explicitly so that both branches of the conditional have the
// same type.
core::Json lead_or_null(const std::optional<Lead>& lead) {
  return lead ? lead->to_json() : core::Json(nullptr);
}

}  // namespace models
