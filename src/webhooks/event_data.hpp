// The data records that the features hand to a webhook trigger, and their JSON forms in
// field order. Plain values; safe to copy anywhere.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace webhooks {

// Record of a claim of leads: the ids and docket numbers travel as two separate lists, and to_json
// writes count as given rather than from their sizes.
struct LeadClaimedData {
  std::vector<std::int64_t> lead_ids;
  std::vector<std::string> docket_numbers;
  std::uint64_t count = 0;
  std::string user_id;

  core::Json to_json() const;
};

// Record for a saved-search event, holding the search's id, its name and the acting user, all as
// plain texts.
struct SavedSearchData {
  std::string search_id;
  std::string name;
  std::string user_id;

  core::Json to_json() const;
};

// One exported lead as the export built it.
struct ExportedLead {
  std::int64_t id = 0;
  std::string docket_number;
  std::optional<std::string> case_caption;
  std::optional<std::string> case_type;
  std::optional<std::string> case_status;
  std::optional<std::string> filing_date;
  std::string county;
  std::string court_office;
  std::optional<std::string> next_hearing_date;
  std::optional<std::string> next_hearing_time;
  std::optional<std::string> next_hearing_type;
  std::optional<std::string> primary_charge;
  // Unlike the optional texts, this is written through core::number_or_null rather than
  // core::nullable, so it goes out as a JSON number when present.
  std::optional<double> claim_amount;
  std::optional<std::string> defendant_name;
  std::optional<std::string> defendant_street;
  std::optional<std::string> defendant_city;
  std::optional<std::string> defendant_state;
  std::optional<std::string> defendant_zip;
  std::optional<std::string> defendant_phone;
  std::optional<std::string> defendant_email;
  std::optional<std::string> defendant_docket_city;
  std::optional<std::string> defendant_docket_state;
  std::optional<std::string> defendant_docket_zip;
  std::optional<std::string> plaintiff_name;
  std::optional<std::string> plaintiff_phone;
  std::optional<std::string> plaintiff_email;
  std::optional<std::string> docket_sheet_url;
  std::optional<std::string> court_summary_url;
  // Absent is written as null; a present map of text keys to text values is written through
  // core::Json's own conversion.
  std::optional<std::map<std::string, std::string>> custom_fields;

  core::Json to_json() const;
};

// Record of one export: every exported lead in full plus count, file_path and user_id. Each lead
// is nested with all its fields, so the JSON grows with the number of leads.
struct LeadExportedData {
  std::vector<ExportedLead> leads;
  std::uint64_t count = 0;
  std::string file_path;
  std::string user_id;

  core::Json to_json() const;
};

}  // namespace webhooks
