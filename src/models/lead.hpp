// A court-record lead: the case with its defendant, plaintiff, attorneys, judge, latest
// hearing, claim amount and contact and address data, as the interface shows it.
// A plain value; written to JSON only, never read from it. Safe to share between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace models {

struct Lead {
  // Case.
  std::int64_t id = 0;
  std::string docket_number;
  std::optional<std::string> dnh;
  std::optional<std::string> case_caption;
  std::optional<std::string> case_type;
  std::optional<std::string> case_status;
  std::optional<std::string> filing_date;
  std::string county;
  std::string court_office;
  std::optional<std::string> otn;
  std::optional<std::string> complaint_number;
  std::optional<std::string> incident_number;
  std::optional<std::string> primary_participant;
  std::optional<std::string> dob;
  std::optional<std::string> docket_sheet_url;
  std::optional<std::string> court_summary_url;
  // References into the court-record database.
  std::optional<std::int64_t> defendant_id;
  std::optional<std::int64_t> plaintiff_id;
  std::optional<std::int64_t> court_id;
  std::optional<std::int64_t> judge_id;
  // Judge, latest hearing, charges and claim (the amount in cents).
  std::optional<std::string> judge_name;
  std::optional<std::string> next_hearing_date;
  std::optional<std::string> next_hearing_time;
  std::optional<std::string> next_hearing_type;
  std::optional<std::string> primary_charge;
  std::optional<std::int32_t> charge_count;
  std::optional<double> claim_amount;
  std::optional<std::string> arresting_agency;
  std::optional<std::string> township;
  // Defendant: name, enriched contact details and address.
  std::optional<std::string> defendant_first_name;
  std::optional<std::string> defendant_last_name;
  std::optional<std::string> defendant_middle_name;
  std::optional<std::string> defendant_suffix;
  std::optional<std::string> defendant_phone;
  std::optional<std::string> defendant_email;
  std::optional<std::string> defendant_sex;
  std::optional<std::string> defendant_race;
  std::optional<std::string> defendant_city;
  std::optional<std::string> defendant_state;
  std::optional<std::string> defendant_zip;
  std::optional<std::string> defendant_street;
  // Defendant: validated address and its outcome.
  std::optional<std::string> defendant_validated_street;
  std::optional<std::string> defendant_validated_city;
  std::optional<std::string> defendant_validated_state;
  std::optional<std::string> defendant_validated_zip;
  std::optional<std::string> defendant_validated_zip4;
  std::optional<bool> defendant_address_validated;
  std::optional<bool> defendant_address_deliverable;
  std::optional<std::string> defendant_address_deliverability_status;
  // Defendant: the partial address from the docket.
  std::optional<std::string> defendant_docket_city;
  std::optional<std::string> defendant_docket_state;
  std::optional<std::string> defendant_docket_zip;
  // Plaintiff.
  std::optional<std::string> plaintiff_first_name;
  std::optional<std::string> plaintiff_last_name;
  std::optional<bool> plaintiff_is_organization;
  std::optional<std::string> plaintiff_phone;
  std::optional<std::string> plaintiff_email;
  // Attorneys.
  std::optional<std::string> defendant_attorney_name;
  std::optional<std::string> defendant_attorney_firm;
  std::optional<std::string> defendant_attorney_phone;
  std::optional<std::string> plaintiff_attorney_name;
  std::optional<std::string> plaintiff_attorney_firm;
  std::optional<std::string> plaintiff_attorney_phone;

  // All 63 keys in field order; absent values and a non-finite amount as null.
  core::Json to_json() const;
};

// A lead that may be missing: its object, or null.
core::Json lead_or_null(const std::optional<Lead>& lead);

}  // namespace models
