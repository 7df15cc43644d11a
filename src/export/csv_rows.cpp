/*
 * Builds the header and data lines of the CSV exports. visit_standard_values alone orders the 42
 * standard values; each builder only chooses the sink: a vector of raw values, or EscapingJoiner,
 * which escapes each value through append_csv_escaped and inserts the commas. Presort lines put
 * four presort values and, optionally, two IMb cells before the standard ones; custom values
 * always come last, as in the header builders.
 */
#include "export/csv_rows.hpp"

#include <span>
#include <string_view>

#include "export/court_office.hpp"
#include "export/row_values.hpp"

namespace exports {
namespace {

// Exactly 42 names; their order must match the sink calls in visit_standard_values and the value
// of kStandardColumnCount.
constexpr std::string_view kStandardHeader =
    "Docket Number,Case Caption,Case Type,Case Status,Filing Date,County,Court,Judge,Defendant Name,"
    "Defendant_First_Name,Defendant_Middle_Name,Defendant_Last_Name,Defendant_Suffix,Docket City,"
    "Docket State,Docket Zip,Street,City,State,Zip,Phone,Email,Validated Street,Validated City,"
    "Validated State,Validated Zip,Validated Zip4,Address Deliverable,Plaintiff Name,Predicted Gender,"
    "Primary Charge,Charge Codes,All Charges,Arresting Agency,Township,Next Hearing Date,"
    "Next Hearing Time,Claim Amount,Docket Sheet URL,Plaintiff Attorney,Enriched,Validated";

constexpr std::string_view kPresortHeader = "Presort_Level,Bundle_ID,Bundle_Sequence,Tray_Label";
constexpr std::string_view kImbHeader = "IMB_Barcode,IMB_Routing_Code";

// An unset flag gives an empty cell whatever value is stored.
std::string_view when(bool flag, const std::optional<std::string>& value) {
  return flag ? text_view(value) : std::string_view();
}

using Field = std::optional<std::string> models::Lead::*;
using L = models::Lead;

// Runs of columns that show a lead field as stored.
constexpr Field kCaseFields[] = {&L::case_caption, &L::case_type, &L::case_status, &L::filing_date};
constexpr Field kNameFields[] = {&L::defendant_first_name,  &L::defendant_middle_name,  &L::defendant_last_name,
                                 &L::defendant_suffix,      &L::defendant_docket_city, &L::defendant_docket_state,
                                 &L::defendant_docket_zip};
constexpr Field kEnrichedAddress[] = {&L::defendant_street, &L::defendant_city, &L::defendant_state};
constexpr Field kEnrichedContact[] = {&L::defendant_phone, &L::defendant_email};
constexpr Field kValidatedFields[] = {&L::defendant_validated_street, &L::defendant_validated_city,
                                      &L::defendant_validated_state, &L::defendant_validated_zip,
                                      &L::defendant_validated_zip4};
constexpr Field kPlaceFields[] = {&L::arresting_agency, &L::township, &L::next_hearing_date, &L::next_hearing_time};
constexpr Field kLinkFields[] = {&L::docket_sheet_url, &L::plaintiff_attorney_name};

// Hands the 42 standard values of the row to `sink` in header order.
template <class Sink>
void visit_standard_values(const StandardRowData& row, Sink&& sink) {
  const models::Lead& l = row.lead;
  const bool e = row.is_enriched;
  const bool v = row.is_validated;
  auto fields = [&](std::span<const Field> run, bool shown) {
    for (Field f : run) sink(when(shown, l.*f));
  };
  // Sink calls, counted: docket 1, case 4, county, court, judge, defendant name, name and docket
  // fields 7, address 3, zip, contact 2, validated 5, deliverable, plaintiff, gender, three charge
  // columns, place 4, claim, links 2, the two flags: 42 in all.
  sink(std::string_view(l.docket_number));
  fields(kCaseFields, true);
  sink(std::string_view(l.county));
  // A temporary string like this lives only until the sink call returns, so a sink must copy the
  // value and never keep the view.
  sink(clean_court_office(l.court_office, row.judge_name));
  sink(text_view(row.judge_name));
  sink(full_name(l.defendant_first_name, l.defendant_last_name));
  fields(kNameFields, true);
  // Street through Email stay empty unless the lead is enriched; the validated columns and Address
  // Deliverable stay empty unless it is validated.
  fields(kEnrichedAddress, e);
  sink(e ? zip5(l.defendant_zip) : std::string());
  fields(kEnrichedContact, e);
  fields(kValidatedFields, v);
  sink(v ? deliverable_text(l) : std::string());
  sink(full_name(l.plaintiff_first_name, l.plaintiff_last_name));
  sink(text_view(row.predicted_gender));
  sink(primary_charge(row));
  sink(charge_codes(row));
  sink(all_charges(row));
  fields(kPlaceFields, true);
  sink(claim_amount_text(l.claim_amount));
  fields(kLinkFields, true);
  sink(std::string_view(e ? "Yes" : "No"));
  sink(std::string_view(v ? "Yes" : "No"));
}

// Appends each value escaped, with "," before every value but the line's first.
class EscapingJoiner {
 public:
  // One joiner per line: first_ starts true, so the line's first value gets no comma even when out
  // already holds earlier lines.
  explicit EscapingJoiner(std::string& out) : out_(out), first_(true) {}
  void operator()(std::string_view value) {
    separate();
    append_csv_escaped(out_, value);
  }
  // Unescaped, for the IMb cells: escaping would change them, since a value starting with "=" gets
  // a leading "'" and its quotes would be doubled and wrapped.
  void raw(std::string_view value) {
    separate();
    out_ += value;
  }

 private:
  void separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  std::string& out_;
  bool first_;
};

// Example: "0123" becomes ="0123"; an absent value gives an empty cell.
std::string imb_cell(const std::optional<std::string>& value) {
  return value ? "=\"" + *value + "\"" : std::string();
}

}  // namespace

std::string build_standard_header_line_with_custom(const std::vector<std::string>& custom_columns) {
  std::string out(kStandardHeader);
  append_csv_names(out, custom_columns);
  return out;
}

std::string build_presort_header_line_with_custom(bool with_imb, const std::vector<std::string>& custom_columns) {
  std::string out(kPresortHeader);
  // With IMb the header holds 4 + 2 + 42 = 48 names before the custom ones, else 46.
  if (with_imb) (out += ',') += kImbHeader;
  (out += ',') += kStandardHeader;
  append_csv_names(out, custom_columns);
  return out;
}

std::vector<std::string> build_standard_columns(const StandardRowData& row) {
  std::vector<std::string> values;
  values.reserve(kStandardColumnCount);
  visit_standard_values(row, [&](std::string_view value) { values.emplace_back(value); });
  return values;
}

// Appends to out without clearing it; the caller ends the line itself, as CsvFile::end_line does
// after a write into buffer().
void append_standard_csv_line(std::string& out, const StandardRowData& row,
                              const std::vector<std::string>& custom_values) {
  EscapingJoiner join(out);
  visit_standard_values(row, join);
  for (const auto& value : custom_values) join(value);
}

std::string build_standard_csv_line_with_custom(const StandardRowData& row,
                                                const std::vector<std::string>& custom_values) {
  std::string out;
  append_standard_csv_line(out, row, custom_values);
  return out;
}

std::string build_presort_csv_line_with_custom(const StandardRowData& row, const PresortRowData& presort,
                                               bool with_imb, const std::vector<std::string>& custom_values) {
  std::string out;
  EscapingJoiner join(out);
  join(presort.presort_level);
  join(presort.bundle_id);
  join(presort.bundle_sequence);
  join(presort.tray_label);
  if (with_imb) {
    join.raw(imb_cell(presort.imb_barcode));
    join.raw(imb_cell(presort.imb_routing_code));
  }
  visit_standard_values(row, join);
  for (const auto& value : custom_values) join(value);
  return out;
}

}  // namespace exports
