#include "models/lead_filter.hpp"

namespace models {

namespace reader = core::reader;
using core::nullable;

core::Json LeadFilter::to_json() const {
  core::Json j = core::Json::object();
  j["counties"] = counties;
  j["case_types"] = case_types;
  j["case_statuses"] = case_statuses;
  j["filing_date_from"] = nullable(filing_date_from);
  j["filing_date_to"] = nullable(filing_date_to);
  j["next_hearing_from"] = nullable(next_hearing_from);
  j["next_hearing_to"] = nullable(next_hearing_to);
  j["defendant_name"] = nullable(defendant_name);
  j["plaintiff_name"] = nullable(plaintiff_name);
  j["plaintiff_names"] = plaintiff_names;
  j["statutes"] = statutes;
  j["has_enriched_address"] = nullable(has_enriched_address);
  j["has_felony"] = nullable(has_felony);
  j["charge_grades"] = charge_grades;
  j["claim_amount_min"] = core::number_or_null(claim_amount_min);
  j["claim_amount_max"] = core::number_or_null(claim_amount_max);
  j["search_text"] = nullable(search_text);
  j["include_lead_ids"] = include_lead_ids;
  j["exclude_lead_ids"] = exclude_lead_ids;
  j["arresting_agencies"] = arresting_agencies;
  j["townships"] = townships;
  j["courts"] = courts;
  return j;
}

reader::Result<LeadFilter> LeadFilter::read(const core::Json& value) {
  LeadFilter f;
  // Name and search texts become ILIKE patterns, whose cost grows with their length.
  static const auto search = reader::bounded_text(kMaxSearchChars);
  reader::RecordReader r(value, "LeadFilter", 22);
  r.defaulted("counties", f.counties, reader::text_list);
  r.defaulted("case_types", f.case_types, reader::text_list);
  r.defaulted("case_statuses", f.case_statuses, reader::text_list);
  r.optional("filing_date_from", f.filing_date_from, reader::text);
  r.optional("filing_date_to", f.filing_date_to, reader::text);
  r.optional("next_hearing_from", f.next_hearing_from, reader::text);
  r.optional("next_hearing_to", f.next_hearing_to, reader::text);
  r.optional("defendant_name", f.defendant_name, search);
  r.optional("plaintiff_name", f.plaintiff_name, search);
  r.defaulted("plaintiff_names", f.plaintiff_names, reader::bounded_text_list(kMaxSearchChars));
  r.defaulted("statutes", f.statutes, reader::text_list);
  r.optional("has_enriched_address", f.has_enriched_address, reader::boolean);
  r.optional("has_felony", f.has_felony, reader::boolean);
  r.defaulted("charge_grades", f.charge_grades, reader::text_list);
  r.optional("claim_amount_min", f.claim_amount_min, reader::f64);
  r.optional("claim_amount_max", f.claim_amount_max, reader::f64);
  r.optional("search_text", f.search_text, search);
  r.defaulted("include_lead_ids", f.include_lead_ids, reader::i64_list);
  r.defaulted("exclude_lead_ids", f.exclude_lead_ids, reader::i64_list);
  r.defaulted("arresting_agencies", f.arresting_agencies, reader::text_list);
  r.defaulted("townships", f.townships, reader::text_list);
  r.defaulted("courts", f.courts, reader::text_list);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return f;
}

}  // namespace models
