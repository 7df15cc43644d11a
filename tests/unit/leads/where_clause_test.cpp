/*
 * Checks build_where_clause, which turns a LeadFilter into WHERE text with ? placeholders plus a
 * list of string parameters. The text always starts with the complete-status condition and adds
 * one condition per set field, in a fixed order. Each list goes as one array literal, each name as
 * three ILIKE patterns, amounts as decimal text, and ids as an integer array with exclusions
 * first. person_joins gives the joins to the person rows the conditions use. Once
 * db::convert_placeholders numbers the placeholders, they line up with the parameters.
 */
#include "leads/where_clause.hpp"

#include <gtest/gtest.h>

#include "db/placeholders.hpp"

using Params = std::vector<std::string>;
using models::LeadFilter;

namespace {

// Every clause starts with this, even for an empty filter.
constexpr const char* kComplete = "WHERE l.phase1_status = 'complete'";
constexpr const char* kDefendant =
    "(d.given_name ILIKE ? OR d.surname ILIKE ? OR (d.given_name || ' ' || d.surname) ILIKE ?)";
constexpr const char* kPlaintiff =
    "(p.given_name ILIKE ? OR p.surname ILIKE ? OR (p.given_name || ' ' || p.surname) ILIKE ?)";
// A lower hearing bound needs some event on or after the date.
constexpr const char* kHearingFrom =
    "l.id IN (SELECT ce.lead_id FROM calendar_events ce WHERE ce.event_date >= ?)";
// An upper hearing bound also needs no event after the date, so the latest event falls within the
// bound.
constexpr const char* kHearingTo =
    "NOT EXISTS (SELECT 1 FROM calendar_events ce WHERE ce.lead_id = l.id AND ce.event_date > ?)";
constexpr const char* kAnyPlaintiff =
    "(p.given_name ILIKE ANY(CAST(? AS TEXT[])) OR p.surname ILIKE ANY(CAST(? AS TEXT[])) OR "
    "(p.given_name || ' ' || p.surname) ILIKE ANY(CAST(? AS TEXT[])))";
// Exclusions are passed as one integer array.
constexpr const char* kExclude = "l.id NOT IN (SELECT unnest(CAST(? AS INTEGER[])))";
constexpr const char* kFelony =
    "EXISTS (SELECT 1 FROM lead_charges lc1 JOIN statutes s1 ON lc1.statute_id = s1.id "
    "WHERE lc1.lead_id = l.id AND s1.is_felony = true)";

// Joins the further conditions to the fixed first one with AND.
std::string after_complete(const std::string& conditions) { return std::string(kComplete) + " AND " + conditions; }

// Builds a filter from a captureless lambda that sets the fields a case needs; the other fields
// keep their defaults.
LeadFilter with(void (*set)(LeadFilter&)) {
  LeadFilter f;
  set(f);
  return f;
}

// Fields hold optional values: an empty string still counts as set and gives a condition with ""
// or the pattern "%%", while a false flag adds nothing.
TEST(BuildWhereClause, EachFieldAddsItsConditionAndParameters) {
  struct Case {
    const char* what;
    LeadFilter filter;
    std::string text;
    Params params;
  } cases[] = {
      {"default: only complete leads", LeadFilter{}, kComplete, {}},
      {"lists are one array each, in their order",
       with([](LeadFilter& f) { f.counties = {"A", "B"}; f.case_types = {"Criminal"}; }),
       after_complete("l.county = ANY(CAST(? AS TEXT[])) AND l.case_type = ANY(CAST(? AS TEXT[]))"),
       {R"({"A","B"})", R"({"Criminal"})"}},
      {"case statuses", with([](LeadFilter& f) { f.case_statuses = {"Active"}; }),
       after_complete("l.case_status = ANY(CAST(? AS TEXT[]))"), {R"({"Active"})"}},
      {"an empty date is a given date", with([](LeadFilter& f) { f.filing_date_to = ""; }),
       after_complete("l.filing_date <= ?"), {""}},
      {"next hearing bounds compare the latest dated event",
       with([](LeadFilter& f) { f.next_hearing_from = "2024-01-01"; f.next_hearing_to = "2024-12-31"; }),
       after_complete(std::string(kHearingFrom) + " AND " + kHearingTo), {"2024-01-01", "2024-12-31"}},
      {"a next hearing bound above alone also needs a dated event",
       with([](LeadFilter& f) { f.next_hearing_to = "2024-12-31"; }),
       after_complete("l.id IN (SELECT ce.lead_id FROM calendar_events ce WHERE ce.event_date <= ?) AND " +
                      std::string(kHearingTo)),
       {"2024-12-31", "2024-12-31"}},
      {"an empty name matches any name", with([](LeadFilter& f) { f.defendant_name = ""; }),
       after_complete(kDefendant), {"%%", "%%", "%%"}},
      {"patterns are not escaped", with([](LeadFilter& f) { f.plaintiff_name = "50%_off"; }),
       after_complete(kPlaintiff), {"%50%_off%", "%50%_off%", "%50%_off%"}},
      {"plaintiff names: three arrays of every name's pattern",
       with([](LeadFilter& f) { f.plaintiff_names = {"Acme", "Keller"}; }), after_complete(kAnyPlaintiff),
       {R"({"%Acme%","%Keller%"})", R"({"%Acme%","%Keller%"})", R"({"%Acme%","%Keller%"})"}},
      {"false flags add nothing",
       with([](LeadFilter& f) { f.has_enriched_address = false; f.has_felony = false; }), kComplete, {}},
      {"true flags", with([](LeadFilter& f) { f.has_enriched_address = true; f.has_felony = true; }),
       after_complete(std::string("d.street IS NOT NULL AND d.street != '' AND ") + kFelony), {}},
      {"amounts as plain decimals",
       with([](LeadFilter& f) { f.claim_amount_min = 50000; f.claim_amount_max = 1250.5; }),
       after_complete("l.claim_amount >= CAST(? AS DOUBLE PRECISION) AND "
                      "l.claim_amount <= CAST(? AS DOUBLE PRECISION)"),
       {"50000", "1250.5"}},
      {"an amount past the exponent threshold", with([](LeadFilter& f) { f.claim_amount_min = 1e21; }),
       after_complete("l.claim_amount >= CAST(? AS DOUBLE PRECISION)"), {"1000000000000000000000"}},
      {"id lists are one array each, exclusions first",
       with([](LeadFilter& f) { f.include_lead_ids = {3, 1, 3}; f.exclude_lead_ids = {8}; }),
       after_complete(std::string(kExclude) + " AND l.id = ANY(CAST(? AS INTEGER[]))"),
       {"{8}", "{3,1,3}"}},
      {"ids beyond 32 bits name no lead and leave the lists",
       with([](LeadFilter& f) {
         // 2147483648 and -2147483649 lie outside the 32-bit range and are dropped, which keeps
         // 2147483647 and -2147483648.
         f.include_lead_ids = {2147483647, 2147483648, -2147483648, -2147483649};
         // The only exclusion is dropped too, but its condition stays, with the empty array {}.
         f.exclude_lead_ids = {5000000000};
       }),
       after_complete(std::string(kExclude) + " AND l.id = ANY(CAST(? AS INTEGER[]))"),
       {"{}", "{2147483647,-2147483648}"}},
      {"a quote is only a value", with([](LeadFilter& f) { f.courts = {"x') OR ('1' = '1", "a\"b"}; }),
       after_complete("l.court_office = ANY(CAST(? AS TEXT[]))"), {R"({"x') OR ('1' = '1","a\"b"})"}},
  };
  for (const auto& c : cases) {
    auto clause = leads::build_where_clause(c.filter);
    EXPECT_EQ(clause.text, c.text) << c.what;
    // Values, quotes included, reach SQL only as parameters; inside an array literal, a double
    // quote is escaped with a backslash.
    EXPECT_EQ(clause.params, c.params) << c.what;
  }
}

// Setting every field shows the order: lists, dates, hearings, names, flags, grades, statutes,
// amounts, agencies, townships, courts, search text, then ids.
TEST(BuildWhereClause, EveryFieldSetGivesTheConditionsInTheirFixedOrder) {
  LeadFilter f;
  f.counties = {"county"};
  f.case_types = {"type"};
  f.case_statuses = {"status"};
  f.filing_date_from = "filed-from";
  f.filing_date_to = "filed-to";
  f.next_hearing_from = "hearing-from";
  f.next_hearing_to = "hearing-to";
  f.defendant_name = "def";
  f.plaintiff_name = "pla";
  f.plaintiff_names = {"pla2"};
  f.statutes = {"statute"};
  f.has_enriched_address = true;
  f.has_felony = true;
  f.charge_grades = {"grade"};
  f.claim_amount_min = 1;
  f.claim_amount_max = 2;
  f.search_text = "find";
  f.include_lead_ids = {7};
  f.exclude_lead_ids = {8};
  f.arresting_agencies = {"agency"};
  f.townships = {"township"};
  f.courts = {"court"};
  auto clause = leads::build_where_clause(f);
  EXPECT_EQ(clause.text,
            after_complete(std::string("l.county = ANY(CAST(? AS TEXT[])) AND l.case_type = ANY(CAST(? AS TEXT[])) AND "
                                       "l.case_status = ANY(CAST(? AS TEXT[])) AND "
                                       "l.filing_date >= ? AND l.filing_date <= ? AND ") +
                           kHearingFrom + " AND " + kHearingTo + " AND " + kDefendant + " AND " + kPlaintiff +
                           " AND " + kAnyPlaintiff + " AND d.street IS NOT NULL AND d.street != '' AND " + kFelony +
                           " AND EXISTS (SELECT 1 FROM lead_charges lc2 WHERE lc2.lead_id = l.id AND "
                           "lc2.grade = ANY(CAST(? AS TEXT[])))"
                           " AND EXISTS (SELECT 1 FROM lead_charges lc3 JOIN statutes s ON lc3.statute_id = s.id "
                           "WHERE lc3.lead_id = l.id AND s.full_code = ANY(CAST(? AS TEXT[])))"
                           " AND l.claim_amount >= CAST(? AS DOUBLE PRECISION)"
                           " AND l.claim_amount <= CAST(? AS DOUBLE PRECISION)"
                           " AND l.arresting_agency = ANY(CAST(? AS TEXT[])) AND l.township = ANY(CAST(? AS TEXT[]))"
                           " AND l.court_office = ANY(CAST(? AS TEXT[]))"
                           " AND (l.primary_charge ILIKE ? OR l.case_caption ILIKE ? OR l.docket_number ILIKE ?)"
                           " AND " + kExclude + " AND l.id = ANY(CAST(? AS INTEGER[]))"));
  // 28 parameters: each list and date gives one, and each name or search text gives three.
  EXPECT_EQ(clause.params,
            (Params{R"({"county"})", R"({"type"})", R"({"status"})", "filed-from", "filed-to", "hearing-from",
                    "hearing-to", "%def%", "%def%", "%def%", "%pla%", "%pla%", "%pla%", R"({"%pla2%"})",
                    R"({"%pla2%"})", R"({"%pla2%"})", R"({"grade"})", R"({"statute"})", "1", "2", R"({"agency"})",
                    R"({"township"})", R"({"court"})", "%find%", "%find%", "%find%", "{8}", "{7}"}));
  // The k-th ? takes the k-th parameter once renumbered.
  std::string numbered = db::convert_placeholders(clause.text);
  // convert_placeholders numbers the ? marks in order, so 28 marks become $1 to $28 and none is
  // left.
  EXPECT_NE(numbered.find("$28"), std::string::npos);
  EXPECT_EQ(numbered.find("$29"), std::string::npos);
  EXPECT_EQ(numbered.find('?'), std::string::npos);
}

// Only the defendant name and the enriched address refer to d, and only the plaintiff name and
// names refer to p.
TEST(BuildWhereClause, JoinsOnlyThePersonRowsItsConditionsReferTo) {
  const std::string d = "LEFT JOIN persons d ON l.defendant_id = d.id\n";
  const std::string p = "LEFT JOIN persons p ON l.plaintiff_id = p.id\n";
  struct Case {
    const char* what;
    LeadFilter filter;
    std::string joins;
  } cases[] = {
      {"none", with([](LeadFilter& f) { f.counties = {"A"}; f.search_text = "x"; f.has_felony = true; }), ""},
      {"defendant name", with([](LeadFilter& f) { f.defendant_name = ""; }), d},
      {"enriched address", with([](LeadFilter& f) { f.has_enriched_address = true; }), d},
      {"no enriched address asked", with([](LeadFilter& f) { f.has_enriched_address = false; }), ""},
      {"plaintiff name", with([](LeadFilter& f) { f.plaintiff_name = "a"; }), p},
      {"plaintiff names", with([](LeadFilter& f) { f.plaintiff_names = {"a"}; }), p},
      {"both", with([](LeadFilter& f) { f.plaintiff_names = {"a"}; f.defendant_name = "b"; }), d + p},
  };
  // A filter with both kinds adds d before p, while counties, search text and felony join no
  // person row.
  for (const auto& c : cases) EXPECT_EQ(leads::build_where_clause(c.filter).person_joins(), c.joins) << c.what;
}

}  // namespace
