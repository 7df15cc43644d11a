// The lead reads against the hand-written court records of
// tests/fixtures/court-records-leads.sql: row mapping, reads by id and filtered ids.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/placeholders.hpp"
#include "leads/leads_database.hpp"
#include "leads/where_clause.hpp"
#include "support/json_records.hpp"
#include "support/test_database.hpp"

using testing_support::json;
using testing_support::TestDatabase;
using Ids = std::vector<std::int64_t>;

namespace {

// One database serves the whole suite: it is built and loaded from the fixture script once, and
// the tests only read from it, so they can share it in any order.
class LeadReads : public ::testing::Test {
 protected:
  // The script is loaded before the connection is made. A failed connect throws with the error's
  // text instead of leaving leads_ null for every test to trip over.
  static void SetUpTestSuite() {
    database_ = new TestDatabase(TestDatabase::Contents::CourtRecords);
    database_->load_script_file(testing_support::fixture_path("court-records-leads.sql"));
    auto connected = leads::LeadsDatabase::connect(database_->url());
    if (!connected) throw std::runtime_error(connected.error().text());
    leads_ = new leads::LeadsDatabase(std::move(*connected));
  }
  // The connection goes before the database it is connected to.
  static void TearDownTestSuite() {
    delete leads_;
    delete database_;
  }

  // Two failures are told apart here: an error result means the read itself failed, and an empty
  // optional means no row had that id. Both throw, so a test either gets a Lead or fails with the
  // cause.
  static models::Lead lead(std::int64_t id) {
    auto found = leads_->get_lead_by_id(id);
    if (!found) throw std::runtime_error(found.error().text());
    if (!*found) throw std::runtime_error("no lead " + std::to_string(id));
    return **found;
  }

  // The ids are returned in the order the read gives them, because the filter cases compare that
  // order exactly.
  static Ids filtered(const models::LeadFilter& filter) {
    auto ids = leads_->get_lead_ids_filtered(filter);
    if (!ids) throw std::runtime_error(ids.error().text());
    return *ids;
  }

  // Both pointers are set in SetUpTestSuite and freed in TearDownTestSuite.
  static TestDatabase* database_;
  static leads::LeadsDatabase* leads_;
};

TestDatabase* LeadReads::database_ = nullptr;
leads::LeadsDatabase* LeadReads::leads_ = nullptr;

// Lead 101 fills every column, so comparing the whole record catches any column mapped to the
// wrong field. The one null here, claim_amount, belongs to a criminal case.
TEST_F(LeadReads, AFullLeadMapsEveryColumnToItsField) {
  EXPECT_EQ(lead(101).to_json(), json(R"({"id":101,"docket_number":"MJ-01101-CR-0000101-2024","dnh":"N",
    "case_caption":"Commonwealth v. John Smith","case_type":"Criminal","case_status":"Active",
    "filing_date":"2024-03-10","county":"Adams","court_office":"MDJ-01-1-01","otn":"T 1234567-1",
    "complaint_number":"C-101","incident_number":"I-101","primary_participant":"Smith, John","dob":"1990-05-17",
    "docket_sheet_url":"https://records.example.org/docket/101",
    "court_summary_url":"https://records.example.org/summary/101","defendant_id":1,"plaintiff_id":9,
    "court_id":11,"judge_id":1,"judge_name":"Hon. Alice Brown III","next_hearing_date":"2024-05-02",
    "next_hearing_time":"13:30","next_hearing_type":"Formal Arraignment",
    "primary_charge":"Theft by unlawful taking","charge_count":2,"claim_amount":null,
    "arresting_agency":"Adams Twp Police","township":"Adams Twp","defendant_first_name":"John",
    "defendant_last_name":"Smith","defendant_middle_name":"Quincy","defendant_suffix":"Jr.",
    "defendant_phone":"555-0101","defendant_email":"john.smith@example.com","defendant_sex":"M",
    "defendant_race":"White","defendant_city":"Springfield","defendant_state":"PA","defendant_zip":"17101",
    "defendant_street":"12 Oak St","defendant_validated_street":"12 OAK ST",
    "defendant_validated_city":"SPRINGFIELD","defendant_validated_state":"PA","defendant_validated_zip":"17101",
    "defendant_validated_zip4":"1234","defendant_address_validated":true,"defendant_address_deliverable":false,
    "defendant_address_deliverability_status":"suspect","defendant_docket_city":"Springfield",
    "defendant_docket_state":"PA","defendant_docket_zip":"17101","plaintiff_first_name":null,
    "plaintiff_last_name":"Commonwealth","plaintiff_is_organization":true,"plaintiff_phone":null,
    "plaintiff_email":null,"defendant_attorney_name":"Jane Doe","defendant_attorney_firm":"Doe & Roe LLP",
    "defendant_attorney_phone":"555-0200","plaintiff_attorney_name":"Sam Lee","plaintiff_attorney_firm":null,
    "plaintiff_attorney_phone":null})"));
}

// Lead 102 holds little more than its id. The loop visits every key that to_json emits, so any
// field added later must also read null for this lead, apart from the three required texts, which
// come back as "".
TEST_F(LeadReads, NullsStayAbsentAndTheThreeRequiredTextsBecomeEmpty) {
  core::Json j = lead(102).to_json();
  for (const auto& [key, value] : j.items()) {
    if (key == "id") EXPECT_EQ(value, 102);
    else if (key == "docket_number" || key == "county" || key == "court_office") EXPECT_EQ(value, "") << key;
    else EXPECT_TRUE(value.is_null()) << key << " = " << value.dump();
  }
}

// Lead 103 stores empty strings, and each must come back as "" rather than null. Beside them, a
// null boolean stays null and a set one stays true.
TEST_F(LeadReads, EmptyTextsStayEmptyTexts) {
  core::Json j = lead(103).to_json();
  for (const char* key : {"docket_number", "dnh", "case_caption", "case_status", "county", "court_office", "otn",
                          "complaint_number", "incident_number", "primary_participant", "dob", "docket_sheet_url",
                          "court_summary_url", "arresting_agency", "township", "defendant_middle_name",
                          "defendant_suffix", "defendant_phone", "defendant_street", "defendant_validated_zip4",
                          "defendant_address_deliverability_status", "defendant_docket_zip"})
    EXPECT_EQ(j[key], "") << key;
  EXPECT_TRUE(j["defendant_address_validated"].is_null());
  EXPECT_EQ(j["plaintiff_is_organization"], true);
}

// Each case pairs a lead with the judge name expected from its fixture judge row. Lead 103 shows
// that the join keeps an empty middle part: prefix, nothing, surname gives "Hon.  Green" with two
// blanks, and only the ends are trimmed.
TEST_F(LeadReads, JudgeNamesJoinTheirPartsAndNeedASurname) {
  struct Case {
    std::int64_t lead;
    std::optional<std::string> name;
  } cases[] = {
      {101, "Hon. Alice Brown III"},  // prefix, given name, surname, suffix
      {104, "R White"},               // the initial when there is no given name
      {103, "Hon.  Green"},           // neither: two blanks, only the ends trimmed
      {107, "Dana Black Sr."},        // the given name wins over the initial
      {105, std::nullopt},            // no surname
      {102, std::nullopt},            // no judge
  };
  // The comparison is on the optional itself, so "no name" must be nullopt and not an empty
  // string.
  for (const auto& c : cases) EXPECT_EQ(lead(c.lead).judge_name, c.name) << c.lead;
}

// An exact == on doubles holds here because 50000.0 and 1250.5 are both exactly representable.
TEST_F(LeadReads, AmountsArriveAsDoublesInCents) {
  EXPECT_EQ(lead(104).claim_amount, 50000.0);
  EXPECT_EQ(lead(105).claim_amount, 1250.5);
  EXPECT_EQ(lead(101).claim_amount, std::nullopt);
}

// The latest dated event wins even when it lies in the past. An undated event gives no date but
// still supplies its type and time when it is the only event.
TEST_F(LeadReads, TheNextHearingIsTheLatestDatedEventWithItsOwnTypeAndTime) {
  struct Case {
    std::int64_t lead;
    std::optional<std::string> date, type, time;
  } cases[] = {
      {101, "2024-05-02", "Formal Arraignment", "13:30"},  // not the undated "Status Conference"
      {104, "2024-01-20", "Civil Hearing", "11:00"},      // one in the past counts
      {103, std::nullopt, "Summary Trial", "08:30"},      // only an undated event
      {105, std::nullopt, std::nullopt, std::nullopt},    // no event
  };
  // The three fields are checked separately, so a type or time taken from a different event than
  // the date still fails.
  for (const auto& c : cases) {
    models::Lead l = lead(c.lead);
    EXPECT_EQ(l.next_hearing_date, c.date) << c.lead;
    EXPECT_EQ(l.next_hearing_type, c.type) << c.lead;
    EXPECT_EQ(l.next_hearing_time, c.time) << c.lead;
  }
}

// Lead 106 is pending and is still read by id. 5000000000 is beyond the 32-bit range (2147483647)
// of the id column, and like 999 it must give success with no lead rather than an error.
TEST_F(LeadReads, ByIdGivesAnyPhaseAndNoneForAnUnknownId) {
  EXPECT_EQ(lead(106).case_caption, "Commonwealth v. Laura Smithers");  // pending, still read
  for (std::int64_t unknown : {std::int64_t{999}, std::int64_t{5000000000}}) {
    auto missing = leads_->get_lead_by_id(unknown);
    ASSERT_TRUE(missing) << missing.error().text();
    EXPECT_EQ(*missing, std::nullopt) << unknown;
  }
}

// Repeated ids (104, 101) and unknown ones (999, 5000000000) collapse to the three existing leads.
// The result order is not relied on, so the ids are sorted before comparing.
TEST_F(LeadReads, ByIdsGivesEachExistingLeadOnce) {
  auto found = leads_->get_leads_by_ids({104, 101, 104, 999, 106, 5000000000, 101});
  ASSERT_TRUE(found) << found.error().text();
  Ids ids;
  for (const auto& l : *found) ids.push_back(l.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (Ids{101, 104, 106}));
  // The multi-id read must map a row exactly as the single-id read does.
  auto it = std::find_if(found->begin(), found->end(), [](const auto& l) { return l.id == 101; });
  EXPECT_EQ(it->to_json(), lead(101).to_json());  // the same mapping as by one id

  // When no id exists, the answer is a successful empty list, not an error.
  auto unknown = leads_->get_leads_by_ids({998, 999});
  ASSERT_TRUE(unknown) << unknown.error().text();
  EXPECT_TRUE(unknown->empty());
}

// The narrow reads join the ids as a list: a repeated id must still give its lead once.
TEST_F(LeadReads, DocketNumbersAndMailingAddressesGiveEachExistingLeadOnce) {
  // This is the same list as above, with repeats and unknown ids, so both narrow reads must drop
  // the duplicates the way the full read does.
  const Ids asked = {104, 101, 104, 999, 106, 5000000000, 101};
  auto dockets = leads_->get_docket_numbers(asked);
  ASSERT_TRUE(dockets) << dockets.error().text();
  auto addresses = leads_->get_mailing_addresses(asked);
  ASSERT_TRUE(addresses) << addresses.error().text();
  Ids docket_ids, address_ids;
  // Each docket number must equal the one the full lead read gives for that id.
  for (const auto& [id, docket] : *dockets) {
    docket_ids.push_back(id);
    EXPECT_EQ(docket, lead(id).docket_number) << id;
  }
  // The street and the zip4 stand in for the address fields, checked against the full read.
  for (const auto& a : *addresses) {
    address_ids.push_back(a.id);
    EXPECT_EQ(a.defendant_street, lead(a.id).defendant_street) << a.id;
    EXPECT_EQ(a.defendant_validated_zip4, lead(a.id).defendant_validated_zip4) << a.id;
  }
  // Neither narrow read promises an order, so both id lists are sorted.
  std::sort(docket_ids.begin(), docket_ids.end());
  std::sort(address_ids.begin(), address_ids.end());
  EXPECT_EQ(docket_ids, (Ids{101, 104, 106}));
  EXPECT_EQ(address_ids, (Ids{101, 104, 106}));
}

// Tracing the call: 106 is kept, 999 is dropped, 101 is kept, the second 106 is dropped,
// 5000000000 is dropped, 104 is kept and the second 101 is dropped, giving 106, 101, 104.
TEST_F(LeadReads, InOrderGivesTheLeadsInTheOrderOfTheIds) {
  auto found = leads_->get_leads_in_order({106, 999, 101, 106, 5000000000, 104, 101});
  ASSERT_TRUE(found) << found.error().text();
  Ids ids;
  for (const auto& l : *found) ids.push_back(l.id);
  EXPECT_EQ(ids, (Ids{106, 101, 104}));  // unknown ids left out, a repeated one at its first place
  // Position 1 is lead 101, and it must carry the same mapping as a single-id read.
  EXPECT_EQ(found->at(1).to_json(), lead(101).to_json());

  auto unknown = leads_->get_leads_in_order({998, 999});
  ASSERT_TRUE(unknown) << unknown.error().text();
  EXPECT_TRUE(unknown->empty());
}

// Without the tables, any statement that reaches the server fails. An empty success therefore
// shows that an empty id list returned before sending anything.
TEST(LeadReadsWithoutTables, AnEmptyIdListSendsNoStatement) {
  TestDatabase empty;  // no court-record tables: any lead statement would fail
  auto leads_db = leads::LeadsDatabase::connect(empty.url());
  ASSERT_TRUE(leads_db) << leads_db.error().text();
  // Both reads take an id list and return a list of leads, so one loop calls each through a
  // pointer to member.
  for (auto read : {&leads::LeadsDatabase::get_leads_by_ids, &leads::LeadsDatabase::get_leads_in_order}) {
    auto none = ((*leads_db).*read)({});
    ASSERT_TRUE(none) << none.error().text();
    EXPECT_TRUE(none->empty());
  }
  // A non-empty list does send its statement and fails on the missing table, which proves the
  // empty results above were not the server's answer.
  auto sent = leads_db->get_leads_by_ids({1});
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().text(), "relation \"leads\" does not exist");
}

// This helper builds a default filter and lets a captureless lambda, converted to a function
// pointer, set the fields a case needs.
models::LeadFilter with(void (*set)(models::LeadFilter&)) {
  models::LeadFilter f;
  set(f);
  return f;
}

TEST_F(LeadReads, FilteredIdsComeNewestFilingFirstAndMatchTheFilter) {
  using F = models::LeadFilter;
  // Order is newest filing first, with undated filings first and the higher id first on a tie, and
  // pending 106 never appears. Some cases are easy to misread. An empty filing_date_to matches
  // nothing instead of being ignored. An empty defendant_name drops only lead 102, which has no
  // name. has_enriched_address false filters nothing. "_" in search text matches any one
  // character. A quoted county is bound as a value and matches nothing.
  struct Case {
    const char* what;
    F filter;
    Ids ids;
  } cases[] = {
      {"none: complete leads, undated first, higher id first on a tie", F{}, {102, 103, 101, 108, 104, 105, 107}},
      {"counties", with([](F& f) { f.counties = {"Adams"}; }), {101, 107}},
      {"counties and case type", with([](F& f) { f.counties = {"Adams", "Berks"}; f.case_types = {"Civil"}; }),
       {108, 104}},
      {"case status", with([](F& f) { f.case_statuses = {"Active"}; }), {101, 108, 104, 107}},
      {"filing from", with([](F& f) { f.filing_date_from = "2024-02-01"; }), {103, 101, 108, 104}},
      {"filing to, empty", with([](F& f) { f.filing_date_to = ""; }), {}},
      {"next hearing from", with([](F& f) { f.next_hearing_from = "2024-04-01"; }), {101}},
      {"next hearing to", with([](F& f) { f.next_hearing_to = "2024-03-01"; }), {104}},
      {"defendant name part", with([](F& f) { f.defendant_name = "SMITH"; }), {101, 108}},
      {"defendant full name", with([](F& f) { f.defendant_name = "john smith"; }), {101}},
      {"defendant name empty: needs a name", with([](F& f) { f.defendant_name = ""; }), {103, 101, 108, 104, 105, 107}},
      {"plaintiff name", with([](F& f) { f.plaintiff_name = "acme"; }), {104, 105}},
      {"plaintiff names", with([](F& f) { f.plaintiff_names = {"Keller", "property mgmt"}; }), {108, 105}},
      {"enriched address: an empty street is none", with([](F& f) { f.has_enriched_address = true; }), {101, 104}},
      {"enriched address false", with([](F& f) { f.has_enriched_address = false; }), {102, 103, 101, 108, 104, 105, 107}},
      {"felony: only complete leads", with([](F& f) { f.has_felony = true; }), {101}},
      {"charge grades", with([](F& f) { f.charge_grades = {"M1", "M2"}; }), {101, 107}},
      {"statutes", with([](F& f) { f.statutes = {"75 § 3802"}; }), {103, 107}},
      {"amount min", with([](F& f) { f.claim_amount_min = 50000; }), {104}},
      {"amount max", with([](F& f) { f.claim_amount_max = 1250.5; }), {105}},
      {"amount range", with([](F& f) { f.claim_amount_min = 1250.5; f.claim_amount_max = 50000; }), {104, 105}},
      {"agencies", with([](F& f) { f.arresting_agencies = {"State Police"}; }), {107}},
      {"townships", with([](F& f) { f.townships = {"Cumru Twp"}; }), {108, 104}},
      {"courts", with([](F& f) { f.courts = {"MDJ-01-1-02"}; }), {107}},
      {"search: primary charge", with([](F& f) { f.search_text = "theft"; }), {101}},
      {"search: docket number", with([](F& f) { f.search_text = "-cv-"; }), {108, 104}},
      {"search: caption", with([](F& f) { f.search_text = "Acme"; }), {104, 105}},
      {"search: _ is a wildcard", with([](F& f) { f.search_text = "CR_0000101"; }), {101}},
      {"include: pending and unknown ids drop out", with([](F& f) { f.include_lead_ids = {104, 101, 106, 999}; }),
       {101, 104}},
      {"exclude", with([](F& f) { f.exclude_lead_ids = {102, 103}; }), {101, 108, 104, 105, 107}},
      {"include and exclude", with([](F& f) { f.include_lead_ids = {101, 104}; f.exclude_lead_ids = {104}; }), {101}},
      {"quotes stay values", with([](F& f) { f.counties = {"Adams' OR 'a' = 'a"}; }), {}},
  };
  // Each case compares the full ordered list, so a wrong order fails just as a wrong set does.
  for (const auto& c : cases) EXPECT_EQ(filtered(c.filter), c.ids) << c.what;
}

// Plus and minus 5000000000 lie outside the id column's 32-bit range. Included, they match
// nothing: beside 101 only 101 is left, and alone they give an empty list rather than every lead
// or an error. Excluded, they remove nothing.
TEST_F(LeadReads, AnIdBeyondTheColumnTypeMatchesNoLead) {
  using F = models::LeadFilter;
  // This local generic lambda does what the free with() does, but it accepts a lambda of any type.
  auto with = [](auto set) {
    F f;
    set(f);
    return f;
  };
  const struct {
    const char* what;
    F filter;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"included beside a real id", with([](F& f) { f.include_lead_ids = {101, 5000000000}; }), {101}},
      {"included alone", with([](F& f) { f.include_lead_ids = {5000000000, -5000000000}; }), {}},
      {"excluded", with([](F& f) { f.exclude_lead_ids = {-5000000000}; }), {102, 103, 101, 108, 104, 105, 107}},
  };
  for (const auto& c : cases) EXPECT_EQ(filtered(c.filter), c.ids) << c.what;
}

// 65535 counties plus the filing bound make 65536 values, one more than the 65535 bind parameters
// a PostgreSQL statement can carry. The read succeeds only if the list is bound as one array, and
// its result must equal the single-county read.
TEST_F(LeadReads, MoreValuesThanAStatementCarriesParametersAreReadAsOneArray) {
  models::LeadFilter filter;
  filter.counties.assign(65535, "Adams");  // with the filing bound: more values than a statement has parameters
  filter.filing_date_from = "2000-01-01";
  auto many = leads_->get_lead_ids_filtered(filter);
  ASSERT_TRUE(many) << many.error().text();
  filter.counties = {"Adams"};
  auto one = leads_->get_lead_ids_filtered(filter);
  ASSERT_TRUE(one) << one.error().text();
  // A non-empty result keeps the equality below from passing on two empty lists.
  EXPECT_FALSE(one->empty());
  EXPECT_EQ(*many, *one);
}

// A text parameter cast to an array would be read again for every row; the list must reach
// the planner as one array value.
TEST_F(LeadReads, AnIdListIsOneArrayValueWhenPlanned) {
  // The where clause is planned with EXPLAIN VERBOSE and bound with the same values the read would
  // use, so the test sees the plan the read gets.
  models::LeadFilter filter;
  filter.exclude_lead_ids = {102, 103};
  auto where = leads::build_where_clause(filter);
  auto plan = leads_->pool().query(db::convert_placeholders("EXPLAIN VERBOSE SELECT l.id FROM leads l " + where.text),
                                   where.bind());
  ASSERT_TRUE(plan) << plan.error().message;
  std::string text;
  // The plan comes back one line per row in column 0, and the lines are joined so the checks can
  // search it.
  for (int i = 0; i < plan->rows(); ++i) text += std::string(plan->raw(i, 0)) + "\n";
  // One array constant, made one hashed set that each lead is looked up in.
  EXPECT_NE(text.find("unnest('{102,103}'::integer[])"), std::string::npos) << text;
  // "hashed SubPlan" shows that the exclusion is built once as a hash set and is not rescanned for
  // each row.
  EXPECT_NE(text.find("NOT (hashed SubPlan 1)"), std::string::npos) << text;
}

// Widening charge_count to BIGINT makes the stored type differ from the 32-bit field it is read
// into. Both the read by id and the read by ids must fail with the same text, naming the column
// position and both types.
TEST(LeadRowTypes, AColumnOfAnotherTypeFailsTheReadNamingIt) {
  TestDatabase database(TestDatabase::Contents::CourtRecords);
  database.load_script_file(testing_support::fixture_path("court-records-leads.sql"));
  database.exec("ALTER TABLE leads ALTER COLUMN charge_count TYPE BIGINT");
  auto leads_db = leads::LeadsDatabase::connect(database.url());
  ASSERT_TRUE(leads_db) << leads_db.error().text();
  const std::string expected =
      "error occurred while decoding column 24: mismatched types; a 32-bit integer is not compatible with SQL type INT8";
  auto one = leads_db->get_lead_by_id(101);
  ASSERT_FALSE(one);
  EXPECT_EQ(one.error().text(), expected);
  auto many = leads_db->get_leads_by_ids({102, 101});
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error().text(), expected);
}

}  // namespace
