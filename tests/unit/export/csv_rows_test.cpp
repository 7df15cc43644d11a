// CSV text of the exports: escaping, the column sets, the standard and presorted lines, the
// claimed-lead status and the first name that genders are predicted from.
#include "export/csv_rows.hpp"

#include <gtest/gtest.h>

#include "export/first_name.hpp"
#include "export/lead_status.hpp"

namespace exports {
namespace {

// Splits on every comma with no regard to quotes, so it only fits lines whose cells hold no
// commas, as the standard header does. Starting with one empty cell makes a trailing comma yield
// an empty last cell.
std::vector<std::string> split_unquoted(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// csv_escape trims the ends and turns each run of blanks, tabs, line breaks or UTF-8 non-breaking
// spaces into one space. It doubles quotes and wraps a value containing a quote or comma in
// quotes. After trimming, a value starting with =, +, - or @ gets a leading apostrophe unless it
// is a plain decimal number. A lone "-" and the exponent form "-5e3" are still prefixed. The
// apostrophe is added before quoting, as "=1,2" shows.
TEST(CsvEscape, Table) {
  struct Case {
    std::string value;
    std::string expected;
  };
  const Case cases[] = {
      {"  a \t b  ", "a b"},
      {"", ""},
      {"   ", ""},
      {"line one\nline two", "line one line two"},
      {"a\r\nb", "a b"},
      {"no\xC2\xA0" "break", "no break"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"Smith, John", "\"Smith, John\""},
      // Formula-like court-record text is defused; plain numbers are not.
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1 555 0100", "'+1 555 0100"},
      {"-cmd", "'-cmd"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1+1", "'=1+1"},
      {"\r\n@x", "'@x"},
      {"=1,2", "\"'=1,2\""},
      {"-", "'-"},
      {"-5", "-5"},
      {"+12", "+12"},
      {"-1234.5", "-1234.5"},
      {"-.5", "-.5"},
      {"-5e3", "'-5e3"},
      {"1500", "1500"},
      {"a=b", "a=b"},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_escape(c.value), c.expected) << c.value;
}

// Custom column names are escaped and appended after the standard names. The presort header puts
// four presort columns first, and when its flag is true, two IMb columns after them.
TEST(CsvHeader, StandardAndPresortSets) {
  const std::string standard = build_standard_header_line_with_custom({});
  const auto names = split_unquoted(standard);
  // Splitting by bare commas is valid here because no standard column name contains one.
  ASSERT_EQ(names.size(), kStandardColumnCount);
  EXPECT_EQ(names.front(), "Docket Number");
  EXPECT_EQ(names[6], "Court");
  EXPECT_EQ(names[9], "Defendant_First_Name");
  EXPECT_EQ(names[29], "Predicted Gender");
  EXPECT_EQ(names.back(), "Validated");

  // "Fee, net" is quoted because of its comma; "Tier" needs nothing.
  EXPECT_EQ(build_standard_header_line_with_custom({"Fee, net", "Tier"}), standard + ",\"Fee, net\",Tier");
  EXPECT_EQ(build_presort_header_line_with_custom(false, {"X"}),
            "Presort_Level,Bundle_ID,Bundle_Sequence,Tray_Label," + standard + ",X");
  EXPECT_EQ(build_presort_header_line_with_custom(true, {}),
            "Presort_Level,Bundle_ID,Bundle_Sequence,Tray_Label,IMB_Barcode,IMB_Routing_Code," + standard);
}

// Sets every field the row reads. The court office carries a " - Smith" suffix, which a given
// judge name removes. The primary charge is set only to show the column does not take it.
models::Lead full_lead() {
  models::Lead l;
  l.id = 7;
  l.docket_number = "MJ-05201-CR-0000123-2026";
  l.case_caption = "Comm. v. Doe, Jane";
  l.case_type = "Criminal";
  l.case_status = "Active";
  l.filing_date = "2026-03-01";
  l.county = "Dauphin";
  l.court_office = "Court 05-2-01 - Smith";
  l.defendant_first_name = "Jane";
  l.defendant_middle_name = "Q";
  l.defendant_last_name = "Doe";
  l.defendant_suffix = "Jr";
  l.defendant_docket_city = "Harrisburg";
  l.defendant_docket_state = "PA";
  l.defendant_docket_zip = "17101-1234";
  l.defendant_street = "1 Main St";
  l.defendant_city = "Harrisburg";
  l.defendant_state = "PA";
  l.defendant_zip = "19103-1234";
  l.defendant_phone = "+1 717 555 0100";
  l.defendant_email = "jane@example.com";
  l.defendant_validated_street = "1 MAIN ST";
  l.defendant_validated_city = "HARRISBURG";
  l.defendant_validated_state = "PA";
  l.defendant_validated_zip = "17101";
  l.defendant_validated_zip4 = "1234";
  l.plaintiff_first_name = "Acme";
  l.plaintiff_last_name = "Corp";
  l.arresting_agency = "State Police";
  l.township = "Lower Paxton";
  l.next_hearing_date = "2026-04-01";
  l.next_hearing_time = "09:30";
  l.claim_amount = 150000.0;  // cents
  l.docket_sheet_url = "https://records.example/docket?id=1&x=2";
  l.plaintiff_attorney_name = "Lawyer, Larry";
  l.primary_charge = "not the column's value";
  return l;
}

// The court office loses its judge suffix. The full name joins first and last. The lead's own zip
// "19103-1234" is cut to five digits, while the docket zip keeps its four-digit extension. Index
// 27 reads "No" because defendant_address_deliverable is unset. The primary charge is the first
// charge's description. Statutes are joined by "; ", skipping the empty one. Each detail is
// "statute (grade) - description" with missing parts left out, which leaves a double blank before
// "(S)". An amount of 150000 cents is written as 1500.00.
TEST(CsvRow, EnrichedValidatedRowWithCharges) {
  const models::Lead lead = full_lead();
  const std::vector<models::Charge> charges = {
      {.statute = "18 3921", .grade = "M1", .description = "Theft"},
      {.statute = "75 3802", .description = "DUI"},
      {.grade = "S", .description = "Disorderly"},
      {.description = "Loitering"},
  };
  const StandardRowData row{.charges = &charges, .judge_name = "John Smith", .predicted_gender = "female",
                            .lead = lead, .is_enriched = true, .is_validated = true};
  const std::vector<std::string> expected = {
      "MJ-05201-CR-0000123-2026", "Comm. v. Doe, Jane", "Criminal", "Active", "2026-03-01", "Dauphin",
      "Court 05-2-01", "John Smith", "Jane Doe", "Jane", "Q", "Doe", "Jr", "Harrisburg", "PA", "17101-1234",
      "1 Main St", "Harrisburg", "PA", "19103", "+1 717 555 0100", "jane@example.com", "1 MAIN ST",
      "HARRISBURG", "PA", "17101", "1234", "No", "Acme Corp", "female", "Theft", "18 3921; 75 3802",
      "18 3921 (M1) - Theft; 75 3802 - DUI;  (S) - Disorderly; Loitering", "State Police", "Lower Paxton",
      "2026-04-01", "09:30", "1500.00", "https://records.example/docket?id=1&x=2", "Lawyer, Larry", "Yes", "Yes"};
  EXPECT_EQ(build_standard_columns(row), expected);

  // Each cell passes through csv_escape. The caption and attorney are quoted for their commas, the
  // phone gets an apostrophe for its leading +, and the double blank in the charge details
  // collapses to one. Custom values follow, escaped alike.
  EXPECT_EQ(build_standard_csv_line_with_custom(row, {"Tier A", "x,y"}),
            "MJ-05201-CR-0000123-2026,\"Comm. v. Doe, Jane\",Criminal,Active,2026-03-01,Dauphin,"
            "Court 05-2-01,John Smith,Jane Doe,Jane,Q,Doe,Jr,Harrisburg,PA,17101-1234,1 Main St,Harrisburg,"
            "PA,19103,'+1 717 555 0100,jane@example.com,1 MAIN ST,HARRISBURG,PA,17101,1234,No,Acme Corp,female,"
            "Theft,18 3921; 75 3802,18 3921 (M1) - Theft; 75 3802 - DUI; (S) - Disorderly; Loitering,"
            "State Police,Lower Paxton,2026-04-01,09:30,1500.00,https://records.example/docket?id=1&x=2,"
            "\"Lawyer, Larry\",Yes,Yes,Tier A,\"x,y\"");
}

// Without enrichment or validation, indices 16 to 27 stay blank even though the lead has those
// values.
TEST(CsvRow, PlainRowHidesContactAndValidatedColumns) {
  models::Lead lead = full_lead();
  lead.defendant_address_deliverable = true;
  lead.claim_amount = 123450;
  const auto plain = build_standard_columns({.lead = lead});
  ASSERT_EQ(plain.size(), kStandardColumnCount);
  for (std::size_t i = 16; i < 28; ++i) EXPECT_EQ(plain[i], "") << "column " << i + 1;
  // With no judge name given, the court office keeps its suffix and the judge column stays blank.
  EXPECT_EQ(plain[6], "Court 05-2-01 - Smith");  // no judge given: the name stays
  EXPECT_EQ(plain[7], "");
  EXPECT_EQ(plain[29], "");
  EXPECT_EQ(plain[30], "");  // no charge list: not the lead's own primary charge
  EXPECT_EQ(plain[32], "");
  // 123450 cents gives 1234.50.
  EXPECT_EQ(plain[37], "1234.50");
  EXPECT_EQ(plain[40], "No");
  EXPECT_EQ(plain[41], "No");

  // Validation alone reveals the deliverable flag at index 27, but the enriched street stays
  // hidden.
  const auto validated = build_standard_columns({.lead = lead, .is_validated = true});
  EXPECT_EQ(validated[27], "Yes");
  EXPECT_EQ(validated[16], "");

  // A sparse lead shows the fallbacks. The full name is just the last name, and a zip already five
  // digits long is kept. No plaintiff name gives a blank cell, and an empty charge list blanks the
  // primary charge. A missing amount is blank, not 0.00. Validated with no deliverable flag reads
  // "No".
  models::Lead sparse;
  sparse.defendant_last_name = "Solo";
  sparse.defendant_zip = "19103";
  const std::vector<models::Charge> none;
  const auto columns = build_standard_columns({.charges = &none, .lead = sparse, .is_enriched = true});
  EXPECT_EQ(columns[8], "Solo");
  EXPECT_EQ(columns[19], "19103");
  EXPECT_EQ(columns[28], "");
  EXPECT_EQ(columns[30], "");
  EXPECT_EQ(columns[37], "");
  EXPECT_EQ(build_standard_columns({.lead = sparse, .is_validated = true})[27], "No");
}

// The four presort cells are escaped, so the tray label is quoted for its comma. With the IMb
// flag, the barcode is written unescaped as ="digits" and the unset routing code leaves an empty
// cell. Without the flag, both IMb cells are omitted.
TEST(CsvRow, PresortLineKeepsImbCellsUnescaped) {
  const models::Lead lead = full_lead();
  const StandardRowData row{.lead = lead};
  const std::string standard = build_standard_csv_line_with_custom(row, {});
  PresortRowData presort{.presort_level = "5-Digit", .bundle_id = "B-001", .bundle_sequence = "1",
                         .tray_label = "AADC, 171", .imb_barcode = "0027012345678901234517101123401"};
  EXPECT_EQ(build_presort_csv_line_with_custom(row, presort, true, {"c"}),
            "5-Digit,B-001,1,\"AADC, 171\",=\"0027012345678901234517101123401\",," + standard + ",c");
  EXPECT_EQ(build_presort_csv_line_with_custom(row, presort, false, {}),
            "5-Digit,B-001,1,\"AADC, 171\"," + standard);
}

// The lead id is mapped to its claimed id, and both flags are then looked up by that id. A claimed
// id absent from a flag map reads false, and a lead id with no claimed id gives (false, false).
TEST(LeadStatus, LooksUpThroughTheClaimedLead) {
  const ClaimedIdByLead claimed = {{1, "c1"}, {2, "c2"}, {3, "c3"}};
  const FlagByClaimedId enriched = {{"c1", true}, {"c2", false}};
  const FlagByClaimedId validated = {{"c1", false}, {"c2", true}};
  EXPECT_EQ(get_lead_status(1, claimed, enriched, validated), std::pair(true, false));
  EXPECT_EQ(get_lead_status(2, claimed, enriched, validated), std::pair(false, true));
  EXPECT_EQ(get_lead_status(3, claimed, enriched, validated), std::pair(false, false));
  EXPECT_EQ(get_lead_status(9, claimed, enriched, validated), std::pair(false, false));
}

// The trimmed first name is used when it is not blank. Otherwise the first word of the trimmed
// last name is used, splitting at a non-breaking space too. If both are blank or unset, the result
// is nullopt.
TEST(FirstName, FromFirstOrLastNameColumn) {
  models::Lead lead;
  lead.defendant_first_name = "  Ann ";
  lead.defendant_last_name = "Lee";
  EXPECT_EQ(data::extract_first_name(lead), "Ann");

  lead.defendant_first_name = " ";
  lead.defendant_last_name = " SMITH\xC2\xA0JOHN ";
  // The commands version logs the last-name fallback to stdout, while the data version returns the
  // same value silently.
  testing::internal::CaptureStdout();
  EXPECT_EQ(commands::extract_first_name(lead), "SMITH");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[Export] Extracted 'SMITH' as first name from last name column 'SMITH\xC2\xA0JOHN'\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(data::extract_first_name(lead), "SMITH");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  lead.defendant_last_name = "  ";
  EXPECT_EQ(data::extract_first_name(lead), std::nullopt);
  EXPECT_EQ(data::extract_first_name(models::Lead{}), std::nullopt);
}

}  // namespace
}  // namespace exports
