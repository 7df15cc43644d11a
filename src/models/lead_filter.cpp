/*
 * Reads and writes LeadFilter through one shared table of field descriptors, so the JSON form and
 * the members are described in a single place. Each entry ties a key to a member and to a reader
 * of that key's value. Defaulted entries are the lists, which fall back to empty, and optional
 * entries are the values that may be absent. The table's order is the field order that to_json
 * writes and that the array form of read follows. Both directions fetch the table from
 * lead_filter_fields.
 */
#include "models/lead_filter.hpp"

#include "core/json_fields.hpp"

namespace models {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// Name and search texts become ILIKE patterns, whose cost grows with their length. Built on
// first use: the readers of the bounded texts are not constant.
const auto& lead_filter_fields() {
  // One reader serves the three single-text search fields, so defendant_name, plaintiff_name and
  // search_text all share the kMaxSearchChars limit of 200. The plaintiff_names list gets its own
  // list reader with the same bound.
  static const auto search = reader::bounded_text(kMaxSearchChars);
  // Adding or moving an entry changes the key order of to_json and the positions of the array
  // form. Saved searches store that text.
  static const auto fields = std::tuple{
      json_fields::defaulted("counties", &LeadFilter::counties, reader::text_list),
      json_fields::defaulted("case_types", &LeadFilter::case_types, reader::text_list),
      json_fields::defaulted("case_statuses", &LeadFilter::case_statuses, reader::text_list),
      json_fields::optional("filing_date_from", &LeadFilter::filing_date_from, reader::text),
      json_fields::optional("filing_date_to", &LeadFilter::filing_date_to, reader::text),
      json_fields::optional("next_hearing_from", &LeadFilter::next_hearing_from, reader::text),
      json_fields::optional("next_hearing_to", &LeadFilter::next_hearing_to, reader::text),
      json_fields::optional("defendant_name", &LeadFilter::defendant_name, search),
      json_fields::optional("plaintiff_name", &LeadFilter::plaintiff_name, search),
      json_fields::defaulted("plaintiff_names", &LeadFilter::plaintiff_names, reader::bounded_text_list(kMaxSearchChars)),
      json_fields::defaulted("statutes", &LeadFilter::statutes, reader::text_list),
      json_fields::optional("has_enriched_address", &LeadFilter::has_enriched_address, reader::boolean),
      json_fields::optional("has_felony", &LeadFilter::has_felony, reader::boolean),
      json_fields::defaulted("charge_grades", &LeadFilter::charge_grades, reader::text_list),
      json_fields::optional("claim_amount_min", &LeadFilter::claim_amount_min, reader::f64),
      json_fields::optional("claim_amount_max", &LeadFilter::claim_amount_max, reader::f64),
      json_fields::optional("search_text", &LeadFilter::search_text, search),
      json_fields::defaulted("include_lead_ids", &LeadFilter::include_lead_ids, reader::i64_list),
      json_fields::defaulted("exclude_lead_ids", &LeadFilter::exclude_lead_ids, reader::i64_list),
      json_fields::defaulted("arresting_agencies", &LeadFilter::arresting_agencies, reader::text_list),
      json_fields::defaulted("townships", &LeadFilter::townships, reader::text_list),
      json_fields::defaulted("courts", &LeadFilter::courts, reader::text_list),
  };
  // Returned by reference, because the function-local static outlives every caller.
  return fields;
}

}  // namespace

// Writes through the same table that read uses, so any text this writes has a key for every entry
// of the table.
core::Json LeadFilter::to_json() const { return json_fields::write(*this, lead_filter_fields()); }

reader::Result<LeadFilter> LeadFilter::read(const core::Json& value) {
  // The name "LeadFilter" is what the reader's error texts carry for this record.
  return json_fields::read<LeadFilter>(value, "LeadFilter", lead_filter_fields());
}

}  // namespace models
