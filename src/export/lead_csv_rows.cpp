/*
 * Writes the lead export's CSV. The header is the fixed 20 names followed by the custom column
 * names. Each line is 20 cells in header order followed by the custom values. The cell lambda puts
 * a comma before every cell but the first, so each line matches the header only while the cells
 * below stay in step with kHeader.
 */
#include "export/lead_csv_rows.hpp"

#include <string_view>

#include "export/court_office.hpp"
#include "export/csv_text.hpp"
#include "export/row_values.hpp"

namespace exports {
namespace {

constexpr std::string_view kHeader =
    "Docket Number,Case Caption,Case Type,Case Status,Filing Date,County,Court Office,Defendant Name,"
    "Defendant Address,Defendant City,Defendant State,Defendant Zip,Defendant Phone,Defendant Email,"
    "Plaintiff Name,Predicted Gender,Primary Charge,Next Hearing Date,Claim Amount,Docket Sheet URL";

}  // namespace

std::string build_lead_export_header(const std::vector<std::string>& custom_columns) {
  std::string out(kHeader);
  append_csv_names(out, custom_columns);
  return out;
}

void append_lead_export_line(std::string& out, const models::Lead& l, const std::optional<std::string>& gender,
                             const std::vector<std::string>& custom_values) {
  bool first = true;
  auto cell = [&](std::string_view value) {
    if (!first) out += ',';
    first = false;
    append_csv_escaped(out, value);
  };
  cell(l.docket_number);
  cell(text_view(l.case_caption));
  cell(text_view(l.case_type));
  cell(text_view(l.case_status));
  cell(text_view(l.filing_date));
  cell(l.county);
  cell(clean_court_office(l.court_office, l.judge_name));
  cell(full_name(l.defendant_first_name, l.defendant_last_name));
  // Defendant Address stays empty: the line carries the docket's city, state and zip, but no
  // street.
  cell({});
  cell(text_view(l.defendant_docket_city));
  cell(text_view(l.defendant_docket_state));
  cell(text_view(l.defendant_docket_zip));
  // Defendant Phone and Defendant Email are always written empty.
  cell({});
  cell({});
  cell(full_name(l.plaintiff_first_name, l.plaintiff_last_name));
  cell(text_view(gender));
  cell(text_view(l.primary_charge));
  cell(text_view(l.next_hearing_date));
  // The separator is written by hand because the amount bypasses cell(). first is already false by
  // now, so the next cell still starts with its own comma.
  out += ',';
  out += claim_amount_text(l.claim_amount);  // a plain number: never escaped
  cell(text_view(l.docket_sheet_url));
  // The custom values follow in the order of the header's custom names.
  for (const auto& value : custom_values) cell(value);
}

}  // namespace exports
