/*
 * Holds the statement text that reads a lead whole, with its defendant, plaintiff, both attorneys,
 * judge and one calendar event, and turns its result rows into Lead values. parse_lead_row reads a
 * row by fixed column index, so kLeadSelect's column list and those indices must change together.
 * parse_lead_rows and parse_lead_rows_in_order both go through parse_lead_row: the first in result
 * order, the second in a caller's id order, found through a map from id to row index. Every parser
 * stops at the first failing column or row and returns that error.
 */
#include "leads/lead_select.hpp"

#include <algorithm>
#include <unordered_map>

namespace leads {

// Columns run 0 to 62. Claim amount is cast to DOUBLE PRECISION so that opt_f64 can read it. In
// the judge's name, the prefix carries its trailing space and the suffix its leading space, and
// TRIM drops what is left over: a NULL prefix, given name 'Ann' and surname 'Lee' give 'Ann Lee'.
// With no given name or initial the text is ' Lee', trimmed to 'Lee'. A NULL surname makes the
// whole concatenation NULL, so judge_name is empty. The lateral subquery yields at most one event
// per lead, ties broken by the highest event id, and ON true keeps leads with no events, giving
// NULL hearing columns.
const std::string_view kLeadSelect =
    "SELECT l.id, l.docket_number, l.dnh, l.case_caption, l.case_type, l.case_status, l.filing_date,\n"
    "  l.county, l.court_office, l.otn, l.complaint_number, l.incident_number, l.primary_participant,\n"
    "  l.dob, l.docket_sheet_url, l.court_summary_url, l.defendant_id, l.plaintiff_id, l.court_id,\n"
    "  l.judge_id, nh.event_date, nh.event_type, nh.event_time, l.primary_charge, l.charge_count,\n"
    "  CAST(l.claim_amount AS DOUBLE PRECISION), l.arresting_agency, l.township,\n"
    "  d.given_name, d.surname, d.middle_name, d.generational_suffix, d.phone, d.email, d.sex, d.race,\n"
    "  d.city, d.state, d.zip, d.street, d.validated_street, d.validated_city, d.validated_state,\n"
    "  d.validated_zip, d.validated_zip4, d.address_validated, d.address_deliverable,\n"
    "  d.address_deliverability_status, d.docket_city, d.docket_state, d.docket_zip,\n"
    "  p.given_name, p.surname, p.is_organization, p.phone, p.email,\n"
    "  da.name, da.firm, da.phone, pa.name, pa.firm, pa.phone,\n"
    "  TRIM(COALESCE(j.honorific_prefix || ' ', '') ||\n"
    "  COALESCE(j.given_name, j.first_initial, '') || ' ' ||\n"
    "  j.surname ||\n"
    "  COALESCE(' ' || j.generational_suffix, ''))\n"
    "FROM leads l\n"
    "LEFT JOIN persons d ON l.defendant_id = d.id\n"
    "LEFT JOIN persons p ON l.plaintiff_id = p.id\n"
    "LEFT JOIN attorneys da ON l.defendant_attorney_id = da.id\n"
    "LEFT JOIN attorneys pa ON l.plaintiff_attorney_id = pa.id\n"
    "LEFT JOIN judges j ON l.judge_id = j.id\n"
    "LEFT JOIN LATERAL (SELECT ce.event_date, ce.event_type, ce.event_time FROM calendar_events ce\n"
    "  WHERE ce.lead_id = l.id ORDER BY ce.event_date DESC NULLS LAST, ce.id DESC LIMIT 1) nh ON true";

std::expected<models::Lead, db::PgError> parse_lead_row(const db::PgResult& result, int row) {
  db::Row r(result, row);
  // Read in column order: the row keeps the first failure. Ids are 32-bit in the database.
  models::Lead lead;
  lead.id = r.i32(0);
  // Docket number, county and court office are plain strings in Lead, so a NULL there becomes an
  // empty string rather than an error.
  lead.docket_number = r.opt_text(1).value_or("");
  lead.dnh = r.opt_text(2);
  lead.case_caption = r.opt_text(3);
  lead.case_type = r.opt_text(4);
  lead.case_status = r.opt_text(5);
  lead.filing_date = r.opt_text(6);
  lead.county = r.opt_text(7).value_or("");
  lead.court_office = r.opt_text(8).value_or("");
  lead.otn = r.opt_text(9);
  lead.complaint_number = r.opt_text(10);
  lead.incident_number = r.opt_text(11);
  lead.primary_participant = r.opt_text(12);
  lead.dob = r.opt_text(13);
  lead.docket_sheet_url = r.opt_text(14);
  lead.court_summary_url = r.opt_text(15);
  // The person, court and judge ids come from nullable foreign keys, so they are read as optional.
  lead.defendant_id = r.opt_i32(16);
  lead.plaintiff_id = r.opt_i32(17);
  lead.court_id = r.opt_i32(18);
  lead.judge_id = r.opt_i32(19);
  lead.next_hearing_date = r.opt_text(20);
  lead.next_hearing_type = r.opt_text(21);
  lead.next_hearing_time = r.opt_text(22);
  lead.primary_charge = r.opt_text(23);
  lead.charge_count = r.opt_i32(24);
  lead.claim_amount = r.opt_f64(25);
  lead.arresting_agency = r.opt_text(26);
  lead.township = r.opt_text(27);
  lead.defendant_first_name = r.opt_text(28);
  lead.defendant_last_name = r.opt_text(29);
  lead.defendant_middle_name = r.opt_text(30);
  lead.defendant_suffix = r.opt_text(31);
  lead.defendant_phone = r.opt_text(32);
  lead.defendant_email = r.opt_text(33);
  lead.defendant_sex = r.opt_text(34);
  lead.defendant_race = r.opt_text(35);
  lead.defendant_city = r.opt_text(36);
  lead.defendant_state = r.opt_text(37);
  lead.defendant_zip = r.opt_text(38);
  lead.defendant_street = r.opt_text(39);
  lead.defendant_validated_street = r.opt_text(40);
  lead.defendant_validated_city = r.opt_text(41);
  lead.defendant_validated_state = r.opt_text(42);
  lead.defendant_validated_zip = r.opt_text(43);
  lead.defendant_validated_zip4 = r.opt_text(44);
  lead.defendant_address_validated = r.opt_bool(45);
  lead.defendant_address_deliverable = r.opt_bool(46);
  lead.defendant_address_deliverability_status = r.opt_text(47);
  lead.defendant_docket_city = r.opt_text(48);
  lead.defendant_docket_state = r.opt_text(49);
  lead.defendant_docket_zip = r.opt_text(50);
  lead.plaintiff_first_name = r.opt_text(51);
  lead.plaintiff_last_name = r.opt_text(52);
  lead.plaintiff_is_organization = r.opt_bool(53);
  lead.plaintiff_phone = r.opt_text(54);
  lead.plaintiff_email = r.opt_text(55);
  lead.defendant_attorney_name = r.opt_text(56);
  lead.defendant_attorney_firm = r.opt_text(57);
  lead.defendant_attorney_phone = r.opt_text(58);
  lead.plaintiff_attorney_name = r.opt_text(59);
  lead.plaintiff_attorney_firm = r.opt_text(60);
  lead.plaintiff_attorney_phone = r.opt_text(61);
  lead.judge_name = r.opt_text(62);
  // A single check after all the reads is enough, because the row keeps its first failure and
  // later reads do not replace it.
  if (r.error()) return std::unexpected(*r.error());
  return lead;
}

std::expected<std::vector<models::Lead>, db::PgError> parse_lead_rows(const db::PgResult& result) {
  std::vector<models::Lead> leads;
  leads.reserve(result.rows());
  for (int i = 0; i < result.rows(); ++i) {
    auto lead = parse_lead_row(result, i);
    if (!lead) return std::unexpected(lead.error());
    leads.push_back(std::move(*lead));
  }
  return leads;
}

std::expected<std::vector<models::Lead>, db::PgError> parse_lead_rows_in_order(const db::PgResult& result,
                                                                               const std::vector<std::int64_t>& ids) {
  // emplace does not overwrite, so if the result held two rows for one id, the first row's index
  // is kept.
  std::unordered_map<std::int64_t, int> row_of;
  row_of.reserve(result.rows());
  for (int i = 0; i < result.rows(); ++i) {
    db::Row r(result, i);
    // Ids are read as 32-bit, as the database stores them, and widened to compare with the
    // caller's 64-bit ids.
    const std::int64_t id = r.i32(0);
    if (r.error()) return std::unexpected(*r.error());
    row_of.emplace(id, i);
  }
  std::vector<models::Lead> leads;
  // The output cannot be longer than either the requested ids or the distinct rows found.
  leads.reserve(std::min(ids.size(), row_of.size()));
  for (std::int64_t id : ids) {
    auto row = row_of.find(id);
    // A requested id with no row in the result is skipped, not treated as an error.
    if (row == row_of.end()) continue;
    auto lead = parse_lead_row(result, row->second);
    if (!lead) return std::unexpected(lead.error());
    leads.push_back(std::move(*lead));
    row_of.erase(row);  // a repeated id is read at its first place only
  }
  return leads;
}

}  // namespace leads
