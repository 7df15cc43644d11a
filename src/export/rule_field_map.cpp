#include "export/rule_field_map.hpp"

#include "export/court_office.hpp"
#include "export/row_values.hpp"

namespace exports {
namespace {

// Names the rule editor offers, with the key whose value each one reads.
constexpr std::pair<std::string_view, std::string_view> kEditorNames[] = {
    {"defendant_street", "street"},
    {"defendant_city", "city"},
    {"defendant_state", "state"},
    {"defendant_zip", "zip"},
    {"defendant_phone", "phone"},
    {"defendant_email", "email"},
    {"defendant_validated_street", "validated_street"},
    {"defendant_validated_city", "validated_city"},
    {"defendant_validated_state", "validated_state"},
    {"defendant_validated_zip", "validated_zip"},
    {"defendant_address_deliverable", "address_deliverable"},
    {"is_enriched", "enriched"},
    {"is_validated", "validated"},
};

std::string text_of(const std::optional<std::string>& value) { return value.value_or(""); }

std::string when(bool flag, const std::optional<std::string>& value) { return flag ? text_of(value) : std::string(); }

}  // namespace

FieldMap extract_field_map_from_row_data(const StandardRowData& row) {
  const models::Lead& l = row.lead;
  const bool e = row.is_enriched;
  const bool v = row.is_validated;
  const std::string court = clean_court_office(l.court_office, row.judge_name);
  const std::string judge = text_of(row.judge_name);
  FieldMap m = {
      {"docket_number", l.docket_number},
      {"case_caption", text_of(l.case_caption)},
      {"case_type", text_of(l.case_type)},
      {"case_status", text_of(l.case_status)},
      {"filing_date", text_of(l.filing_date)},
      {"county", l.county},
      {"court", court},
      {"court_office", court},
      {"judge", judge},
      {"judge_name", judge},
      {"defendant_name", full_name(l.defendant_first_name, l.defendant_last_name)},
      {"defendant_first_name", text_of(l.defendant_first_name)},
      {"defendant_first", text_of(l.defendant_first_name)},
      {"defendant_middle_name", text_of(l.defendant_middle_name)},
      {"defendant_last_name", text_of(l.defendant_last_name)},
      {"defendant_last", text_of(l.defendant_last_name)},
      {"defendant_suffix", text_of(l.defendant_suffix)},
      {"docket_city", text_of(l.defendant_docket_city)},
      {"docket_state", text_of(l.defendant_docket_state)},
      {"docket_zip", text_of(l.defendant_docket_zip)},
      {"street", when(e, l.defendant_street)},
      {"city", when(e, l.defendant_city)},
      {"state", when(e, l.defendant_state)},
      {"zip", e ? zip5(l.defendant_zip) : std::string()},
      {"phone", when(e, l.defendant_phone)},
      {"email", when(e, l.defendant_email)},
      {"validated_street", when(v, l.defendant_validated_street)},
      {"validated_city", when(v, l.defendant_validated_city)},
      {"validated_state", when(v, l.defendant_validated_state)},
      {"validated_zip", when(v, l.defendant_validated_zip)},
      {"validated_zip4", when(v, l.defendant_validated_zip4)},
      {"address_deliverable", v ? deliverable_text(l) : std::string()},
      {"plaintiff_name", full_name(l.plaintiff_first_name, l.plaintiff_last_name)},
      {"predicted_gender", text_of(row.predicted_gender)},
      {"primary_charge", primary_charge(row)},
      {"charge_codes", charge_codes(row)},
      {"all_charges", all_charges(row)},
      {"arresting_agency", text_of(l.arresting_agency)},
      {"township", text_of(l.township)},
      {"next_hearing_date", text_of(l.next_hearing_date)},
      {"next_hearing_time", text_of(l.next_hearing_time)},
      {"claim_amount", claim_amount_text(l.claim_amount)},
      {"docket_sheet_url", text_of(l.docket_sheet_url)},
      {"plaintiff_attorney", text_of(l.plaintiff_attorney_name)},
      {"plaintiff_attorney_name", text_of(l.plaintiff_attorney_name)},
      {"enriched", yes_no(e)},
      {"validated", yes_no(v)},
  };
  for (const auto& [name, key] : kEditorNames) m.emplace(std::string(name), m.find(key)->second);
  return m;
}

}  // namespace exports
