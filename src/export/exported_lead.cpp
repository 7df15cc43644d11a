/*
 * Builds the "lead_exported" webhook item of one lead. build_exported_lead copies the lead's
 * docket fields, joins the first and last names, cleans the court office and drops the contact
 * fields of a lead that is not enriched. set_custom_fields then attaches the rule columns' values.
 * Callers build the item first, since building always leaves the custom fields null.
 */
#include "export/exported_lead.hpp"

#include <algorithm>

#include "export/court_office.hpp"

namespace exports {
namespace {

// "first last", the one present, or none (also for an empty result).
std::optional<std::string> name_of(const std::optional<std::string>& first, const std::optional<std::string>& last) {
  // The parts are joined with one space and are not trimmed. For example, "Ann" and "Lee" give
  // "Ann Lee", and a missing first name with "Lee" gives "Lee".
  std::string name = first && last ? *first + " " + *last : first ? *first : last ? *last : std::string();
  // Only a result with no characters at all becomes none, for example when both parts are absent.
  if (name.empty()) return std::nullopt;
  return name;
}

// Passes the value on only while the flag holds; here it hides the contact fields of a lead that
// is not enriched.
std::optional<std::string> when(bool flag, const std::optional<std::string>& value) {
  return flag ? value : std::nullopt;
}

}  // namespace

webhooks::ExportedLead build_exported_lead(const models::Lead& l, bool is_enriched) {
  return {.id = l.id,
          .docket_number = l.docket_number,
          .case_caption = l.case_caption,
          .case_type = l.case_type,
          .case_status = l.case_status,
          .filing_date = l.filing_date,
          .county = l.county,
          .court_office = clean_court_office(l.court_office, l.judge_name),
          .next_hearing_date = l.next_hearing_date,
          .next_hearing_time = l.next_hearing_time,
          .next_hearing_type = l.next_hearing_type,
          .primary_charge = l.primary_charge,
          .claim_amount = l.claim_amount,
          .defendant_name = name_of(l.defendant_first_name, l.defendant_last_name),
          .defendant_street = when(is_enriched, l.defendant_street),
          .defendant_city = when(is_enriched, l.defendant_city),
          .defendant_state = when(is_enriched, l.defendant_state),
          .defendant_zip = when(is_enriched, l.defendant_zip),
          .defendant_phone = when(is_enriched, l.defendant_phone),
          .defendant_email = when(is_enriched, l.defendant_email),
          .defendant_docket_city = l.defendant_docket_city,
          .defendant_docket_state = l.defendant_docket_state,
          .defendant_docket_zip = l.defendant_docket_zip,
          .plaintiff_name = name_of(l.plaintiff_first_name, l.plaintiff_last_name),
          .plaintiff_phone = std::nullopt,
          .plaintiff_email = std::nullopt,
          .docket_sheet_url = l.docket_sheet_url,
          .court_summary_url = l.court_summary_url,
          .custom_fields = std::nullopt};
}

void set_custom_fields(webhooks::ExportedLead& item, const std::vector<std::string>& columns,
                       const std::vector<std::string>& values) {
  // With no columns the field is left as it was, which is null after build_exported_lead, rather
  // than becoming an empty map.
  if (columns.empty()) return;
  std::map<std::string, std::string> fields;
  // Pairs by position up to the shorter list, so extra columns or extra values are dropped. A
  // repeated column name keeps its first value, because emplace never overwrites.
  for (std::size_t i = 0; i < std::min(columns.size(), values.size()); ++i) fields.emplace(columns[i], values[i]);
  item.custom_fields = std::move(fields);
}

}  // namespace exports
