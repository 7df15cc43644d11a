/*
 * Describes an exported row as named text fields for the rule engine. kRowFields gives, for each
 * slot, a name and a function that derives its text from the row. kOtherNames maps extra names
 * onto those slots. row_field_slots turns both tables into a FieldSlots, fill_row_values computes
 * only the slots marked as read, and extract_field_map_from_row_data builds a full map from name
 * to text. Slot numbers are positions in kRowFields, so reordering that array renumbers every
 * slot.
 */
#include "export/rule_field_map.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "export/court_office.hpp"
#include "export/row_values.hpp"

namespace exports {
namespace {

using Row = StandardRowData;
using L = models::Lead;
using LeadText = std::optional<std::string> L::*;

// A missing optional field reads as empty text, never as an absent value.
std::string text_of(const std::optional<std::string>& value) { return value.value_or(""); }

template <LeadText F>
std::string stored(const Row& r) {
  return text_of(r.lead.*F);
}
// Enrichment fields read as empty on rows that are not enriched, whatever the lead stores.
template <LeadText F>
std::string when_enriched(const Row& r) {
  return r.is_enriched ? text_of(r.lead.*F) : std::string();
}
// In the same way, validated address fields are empty unless the row is validated.
template <LeadText F>
std::string when_validated(const Row& r) {
  return r.is_validated ? text_of(r.lead.*F) : std::string();
}

struct RowField {
  std::string_view name;
  std::string (*value)(const Row&);
};

// One entry per value, in slot order.
constexpr RowField kRowFields[] = {
    {"docket_number", [](const Row& r) { return r.lead.docket_number; }},
    {"case_caption", stored<&L::case_caption>},
    {"case_type", stored<&L::case_type>},
    {"case_status", stored<&L::case_status>},
    {"filing_date", stored<&L::filing_date>},
    {"county", [](const Row& r) { return r.lead.county; }},
    {"court", [](const Row& r) { return clean_court_office(r.lead.court_office, r.judge_name); }},
    {"judge", [](const Row& r) { return text_of(r.judge_name); }},
    {"defendant_name", [](const Row& r) { return full_name(r.lead.defendant_first_name, r.lead.defendant_last_name); }},
    {"defendant_first_name", stored<&L::defendant_first_name>},
    {"defendant_middle_name", stored<&L::defendant_middle_name>},
    {"defendant_last_name", stored<&L::defendant_last_name>},
    {"defendant_suffix", stored<&L::defendant_suffix>},
    {"docket_city", stored<&L::defendant_docket_city>},
    {"docket_state", stored<&L::defendant_docket_state>},
    {"docket_zip", stored<&L::defendant_docket_zip>},
    {"street", when_enriched<&L::defendant_street>},
    {"city", when_enriched<&L::defendant_city>},
    {"state", when_enriched<&L::defendant_state>},
    {"zip", [](const Row& r) { return r.is_enriched ? zip5(r.lead.defendant_zip) : std::string(); }},
    {"phone", when_enriched<&L::defendant_phone>},
    {"email", when_enriched<&L::defendant_email>},
    {"validated_street", when_validated<&L::defendant_validated_street>},
    {"validated_city", when_validated<&L::defendant_validated_city>},
    {"validated_state", when_validated<&L::defendant_validated_state>},
    {"validated_zip", when_validated<&L::defendant_validated_zip>},
    {"validated_zip4", when_validated<&L::defendant_validated_zip4>},
    {"address_deliverable", [](const Row& r) { return r.is_validated ? deliverable_text(r.lead) : std::string(); }},
    {"plaintiff_name", [](const Row& r) { return full_name(r.lead.plaintiff_first_name, r.lead.plaintiff_last_name); }},
    {"predicted_gender", [](const Row& r) { return text_of(r.predicted_gender); }},
    {"primary_charge", primary_charge},
    {"charge_codes", charge_codes},
    {"all_charges", all_charges},
    {"arresting_agency", stored<&L::arresting_agency>},
    {"township", stored<&L::township>},
    {"next_hearing_date", stored<&L::next_hearing_date>},
    {"next_hearing_time", stored<&L::next_hearing_time>},
    {"claim_amount", [](const Row& r) { return claim_amount_text(r.lead.claim_amount); }},
    {"docket_sheet_url", stored<&L::docket_sheet_url>},
    {"plaintiff_attorney", stored<&L::plaintiff_attorney_name>},
    {"enriched", [](const Row& r) { return yes_no(r.is_enriched); }},
    {"validated", [](const Row& r) { return yes_no(r.is_validated); }},
};

// Other names of some values, with the name of the value each one reads: the row's own
// second names, then those the rule editor offers.
constexpr std::pair<std::string_view, std::string_view> kOtherNames[] = {
    {"court_office", "court"},
    {"judge_name", "judge"},
    {"defendant_first", "defendant_first_name"},
    {"defendant_last", "defendant_last_name"},
    {"plaintiff_attorney_name", "plaintiff_attorney"},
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

// This is 42 here, and it is also the size fill_row_values gives the value vector.
constexpr std::size_t kSlotCount = std::size(kRowFields);

// Returns the index of the entry with this name. A name missing from kRowFields would give
// kSlotCount, one past the last slot, so every key in kOtherNames must name an entry there; each
// one does.
Slot slot_of(std::string_view name) {
  return static_cast<Slot>(std::ranges::find(kRowFields, name, &RowField::name) - std::begin(kRowFields));
}

}  // namespace

FieldSlots row_field_slots() {
  std::vector<std::pair<std::string, Slot>> names;
  // Slot names come first, then each other name bound to its key's slot. For example,
  // defendant_zip gets the slot of zip, so both read the same text.
  for (Slot slot = 0; slot < kSlotCount; ++slot) names.emplace_back(kRowFields[slot].name, slot);
  for (const auto& [name, key] : kOtherNames) names.emplace_back(name, slot_of(key));
  return FieldSlots(std::move(names));
}

void fill_row_values(const StandardRowData& row, const FieldSlots& slots, std::vector<std::string>& values) {
  // Resizing keeps earlier texts, so a reused vector still holds the previous row's values in
  // slots that are not read.
  values.resize(kSlotCount);
  for (Slot slot = 0; slot < kSlotCount; ++slot)
    if (slots.read()[slot]) values[slot] = kRowFields[slot].value(row);
}

FieldMap extract_field_map_from_row_data(const StandardRowData& row) {
  FieldMap fields;
  for (const auto& field : kRowFields) fields.emplace(field.name, field.value(row));
  // Other names copy their key's already computed text; the find cannot miss because each key is
  // in kRowFields. emplace leaves a name that is already present untouched.
  for (const auto& [name, key] : kOtherNames) fields.emplace(name, fields.find(key)->second);
  return fields;
}

}  // namespace exports
