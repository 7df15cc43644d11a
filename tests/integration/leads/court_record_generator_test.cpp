// The synthetic court records of scripts/court-records/generate.sql: their shape, and that the
// lead reads take them whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "leads/leads_database.hpp"
#include "support/court_records.hpp"
#include "support/test_database.hpp"

using testing_support::TestDatabase;

namespace {

// This is more leads than the 10,000-lead cap checked in MapWholeAndFilterAsTheirColumnsSay, so
// the cap actually cuts rows.
constexpr int kLeads = 12000;
// An SQL array literal cast to regclass[], spliced into the ANY(...) conditions of
// keys_and_indexes.
constexpr const char* kTables =
    "ARRAY['persons', 'attorneys', 'judges', 'leads', 'calendar_events', 'statutes', 'lead_charges', "
    "'docket_entries']::regclass[]";

// Sorted names of every constraint and index on the listed tables, as one string. Comparing it
// before and after generation shows the generator restores what it drops.
std::string keys_and_indexes(TestDatabase& database) {
  return database.scalar(std::string("SELECT string_agg(name, ' ' ORDER BY name) FROM (") +
                         "SELECT conname AS name FROM pg_constraint WHERE conrelid = ANY (" + kTables +
                         ") UNION ALL SELECT indexrelid::regclass::text FROM pg_index WHERE indrelid = ANY (" +
                         kTables + ")) n");
}

class GeneratedCourtRecords : public ::testing::Test {
 protected:
  // One database is shared by every test in the suite. The schema snapshot is taken before the
  // records are generated, and generation runs once.
  static void SetUpTestSuite() {
    database_ = new TestDatabase(TestDatabase::Contents::CourtRecords);
    schema_before_ = keys_and_indexes(*database_);
    testing_support::generate_court_records(*database_, kLeads);
  }
  static void TearDownTestSuite() { delete database_; }

  // std::stoi throws if the scalar is not a number, which fails the calling test.
  static int count(const std::string& sql) { return std::stoi(database_->scalar(sql)); }

  static TestDatabase* database_;
  static std::string schema_before_;
};

TestDatabase* GeneratedCourtRecords::database_ = nullptr;
std::string GeneratedCourtRecords::schema_before_;

TEST_F(GeneratedCourtRecords, HoldTheAskedNumberOfLeadsAndKeepTheSchema) {
  EXPECT_EQ(count("SELECT count(*) FROM leads"), kLeads);
  EXPECT_EQ(count("SELECT count(*) FROM leads l JOIN persons d ON d.id = l.defendant_id"), kLeads);
  EXPECT_EQ(count("SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id"), kLeads);
  EXPECT_EQ(count("SELECT count(*) FROM statutes"), 3000);
  EXPECT_EQ(keys_and_indexes(*database_), schema_before_);  // foreign keys and indexes are back
  // Constraints left NOT VALID would count here, so a zero means every restored constraint was
  // validated.
  EXPECT_EQ(database_->scalar("SELECT count(*) FROM pg_constraint WHERE NOT convalidated"), "0");
}

TEST_F(GeneratedCourtRecords, LookLikeCourtRecords) {
  int complete = count("SELECT count(*) FROM leads WHERE phase1_status = 'complete'");
  // 93% to 97% of 12,000 means between 11,160 and 11,640 complete leads.
  EXPECT_GT(complete, kLeads * 0.93);
  EXPECT_LT(complete, kLeads * 0.97);
  EXPECT_EQ(database_->scalar("SELECT string_agg(DISTINCT case_type, ',' ORDER BY case_type) FROM leads"),
            "Civil,Criminal,Landlord/Tenant,Non-Traffic,Traffic");
  // Filing dates over the last three years, up to today.
  EXPECT_EQ(database_->scalar("SELECT min(filing_date) >= to_char(current_date - 1096, 'YYYY-MM-DD') AND "
                              "max(filing_date) = to_char(current_date, 'YYYY-MM-DD') AND "
                              "min(filing_date) < to_char(current_date - 1000, 'YYYY-MM-DD') FROM leads"),
            "t");
  // 1 to 5 charges for each criminal, traffic and non-traffic case, as its charge count says;
  // claim amounts only for the civil ones.
  EXPECT_EQ(count("SELECT count(*) FROM leads l WHERE l.case_type NOT IN ('Civil', 'Landlord/Tenant') AND "
                  "(l.charge_count NOT BETWEEN 1 AND 5 OR l.charge_count <> "
                  "(SELECT count(*) FROM lead_charges c WHERE c.lead_id = l.id))"),
            0);
  EXPECT_EQ(count("SELECT count(DISTINCT charge_count) FROM leads"), 5);
  EXPECT_EQ(count("SELECT count(*) FROM leads l JOIN lead_charges c ON c.lead_id = l.id "
                  "WHERE l.case_type IN ('Civil', 'Landlord/Tenant')"),
            0);
  EXPECT_EQ(count("SELECT count(*) FROM leads WHERE claim_amount IS NOT NULL AND "
                  "case_type NOT IN ('Civil', 'Landlord/Tenant')"),
            0);
  // More than 2,000 of the 3,000 statutes are used by some charge.
  EXPECT_GT(count("SELECT count(DISTINCT statute_id) FROM lead_charges"), 2000);
  // The primary charge is the lead charge's statute.
  EXPECT_EQ(count("SELECT count(*) FROM leads l JOIN lead_charges c ON c.lead_id = l.id AND c.is_lead_charge "
                  "JOIN statutes s ON s.id = c.statute_id WHERE s.description IS DISTINCT FROM l.primary_charge"),
            0);
  // Hearings, some not dated yet; docket entries for every lead.
  EXPECT_GT(count("SELECT count(*) FROM calendar_events WHERE event_date IS NULL"), 0);
  EXPECT_EQ(count("SELECT count(DISTINCT lead_id) FROM docket_entries"), kLeads);
  // Organization plaintiffs under several spellings each, the busiest filing most cases.
  EXPECT_EQ(count("SELECT count(*) FROM persons WHERE is_organization AND surname ILIKE 'oak property m%'"), 4);
  EXPECT_GT(count("SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id "
                  "WHERE p.surname ILIKE 'oak property m%'"),
            count("SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id "
                  "WHERE p.surname ILIKE 'heritage federal credit union%'"));
}

// Each case's course in date order: nothing dated before its filing but the offence itself,
// nothing on the docket after today or out of order, hearings after filing and none still
// ahead in a decided case.
TEST_F(GeneratedCourtRecords, TellEachCaseInDateOrder) {
  // In these queries, lag over id gives each row's previous entry for the same lead in insertion
  // order. Docket dates may repeat, but hearing dates must strictly increase. A NULL hearing date
  // compares as NULL, so it escapes the order checks and is caught by the "still ahead" checks
  // instead.
  const std::vector<std::pair<const char*, std::string>> none = {
      {"events before filing",
       "SELECT count(*) FROM calendar_events e JOIN leads l ON l.id = e.lead_id WHERE e.event_date < l.filing_date"},
      {"docket entries before filing",
       "SELECT count(*) FROM docket_entries d JOIN leads l ON l.id = d.lead_id WHERE d.filed_date < l.filing_date"},
      {"offences after filing",
       "SELECT count(*) FROM lead_charges c JOIN leads l ON l.id = c.lead_id WHERE c.offense_date > l.filing_date"},
      {"dispositions before filing or after today",
       "SELECT count(*) FROM lead_charges c JOIN leads l ON l.id = c.lead_id WHERE c.disposition_date < l.filing_date "
       "OR c.disposition_date > to_char(current_date, 'YYYY-MM-DD') OR (c.disposition IS NULL) <> (c.disposition_date IS NULL)"},
      {"docket entries after today",
       "SELECT count(*) FROM docket_entries WHERE filed_date > to_char(current_date, 'YYYY-MM-DD')"},
      {"docket entries out of order",
       "SELECT count(*) FROM (SELECT filed_date, lag(filed_date) OVER (PARTITION BY lead_id ORDER BY id) AS before "
       "FROM docket_entries) d WHERE d.filed_date < d.before"},
      {"dockets not opened by the complaint on the filing date",
       "SELECT count(*) FROM leads l WHERE NOT EXISTS (SELECT 1 FROM docket_entries d WHERE d.lead_id = l.id AND "
       "d.entry_text = 'Complaint Filed' AND d.filed_date = l.filing_date AND d.id = (SELECT min(id) FROM docket_entries "
       "WHERE lead_id = l.id))"},
      {"hearings out of order",
       "SELECT count(*) FROM (SELECT event_date, lag(event_date) OVER (PARTITION BY lead_id ORDER BY id) AS before "
       "FROM calendar_events) e WHERE e.event_date <= e.before"},
      {"hearing statuses that contradict their dates",
       "SELECT count(*) FROM calendar_events WHERE (status = 'Scheduled') <> (event_date > to_char(current_date, "
       "'YYYY-MM-DD')) OR (status IS NULL) <> (event_date IS NULL)"},
      {"hearings after one still ahead",
       "SELECT count(*) FROM calendar_events a JOIN calendar_events b ON b.lead_id = a.lead_id AND b.id > a.id "
       "WHERE a.status = 'Scheduled' OR a.event_date IS NULL"},
      {"decided cases with hearings ahead",
       "SELECT count(*) FROM calendar_events e JOIN leads l ON l.id = e.lead_id WHERE l.case_status IN ('Closed', "
       "'Adjudicated') AND (e.status = 'Scheduled' OR e.event_date IS NULL)"},
      {"hearings scheduled on the docket after the hearing",
       "SELECT count(*) FROM calendar_events e WHERE e.event_date IS NOT NULL AND (SELECT count(*) FROM docket_entries d "
       "WHERE d.lead_id = e.lead_id AND d.entry_text = 'Hearing Scheduled' AND d.filed_date < e.event_date) < "
       "(SELECT count(*) FROM calendar_events p WHERE p.lead_id = e.lead_id AND p.id <= e.id AND p.event_date IS NOT NULL)"},
  };
  for (const auto& [what, sql] : none) EXPECT_EQ(count(sql), 0) << what;
  // The course has every stage somewhere.
  for (const char* status : {"Scheduled", "Completed", "Continued"})
    EXPECT_GT(count(std::string("SELECT count(*) FROM calendar_events WHERE status = '") + status + "'"), 100) << status;
  // More than eight distinct docket texts, so the dockets are not one fixed script.
  EXPECT_GT(count("SELECT count(DISTINCT entry_text) FROM docket_entries"), 8);
}

// Charges as a court files them: a description comes from one statute, a statute has one grade
// that says whether it is a felony, and each kind of case has the offences and parties it
// holds in court.
TEST_F(GeneratedCourtRecords, ChargeAndNamePartiesAsTheCaseTypeHolds) {
  // Grades starting with F mark felonies, and each must match its statute's flag. Traffic charges
  // must be grade S under codes starting "75 ", and non-traffic charges grade S under any other
  // code.
  const std::vector<std::pair<const char*, std::string>> none = {
      {"descriptions under several statutes",
       "SELECT count(*) FROM (SELECT description FROM statutes GROUP BY 1 HAVING count(DISTINCT full_code) > 1) d"},
      {"statutes of several grades",
       "SELECT count(*) FROM (SELECT statute_id FROM lead_charges GROUP BY 1 HAVING count(DISTINCT grade) > 1) s"},
      {"felony grades that contradict the statute",
       "SELECT count(*) FROM lead_charges c JOIN statutes s ON s.id = c.statute_id WHERE (c.grade LIKE 'F%') <> s.is_felony"},
      {"traffic cases charged beyond summary vehicle offences",
       "SELECT count(*) FROM lead_charges c JOIN leads l ON l.id = c.lead_id JOIN statutes s ON s.id = c.statute_id "
       "WHERE l.case_type = 'Traffic' AND (c.grade <> 'S' OR s.full_code NOT LIKE '75 %')"},
      {"non-traffic cases charged beyond other summary offences",
       "SELECT count(*) FROM lead_charges c JOIN leads l ON l.id = c.lead_id JOIN statutes s ON s.id = c.statute_id "
       "WHERE l.case_type = 'Non-Traffic' AND (c.grade <> 'S' OR s.full_code LIKE '75 %')"},
      {"criminal cases led by a summary offence",
       "SELECT count(*) FROM lead_charges c JOIN leads l ON l.id = c.lead_id WHERE l.case_type = 'Criminal' AND "
       "c.is_lead_charge AND c.grade = 'S'"},
      {"prosecutions not brought by the Commonwealth",
       "SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id WHERE l.case_type IN ('Criminal', 'Traffic', "
       "'Non-Traffic') AND p.surname IS DISTINCT FROM 'Commonwealth'"},
      {"civil cases brought by the Commonwealth",
       "SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id WHERE l.case_type IN ('Civil', "
       "'Landlord/Tenant') AND p.surname = 'Commonwealth'"},
      {"landlord/tenant cases brought by a creditor",
       "SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id WHERE l.case_type = 'Landlord/Tenant' AND "
       "p.is_organization AND p.surname !~* '(management|mgmt|apartments|apts|realty|housing|hsg|holdings)'"},
      {"civil cases brought by a landlord",
       "SELECT count(*) FROM leads l JOIN persons p ON p.id = l.plaintiff_id WHERE l.case_type = 'Civil' AND "
       "p.is_organization AND p.surname !~* '(funding|credit|finance|medical|med ctr|fcu)'"},
      {"defendants that are organizations",
       "SELECT count(*) FROM leads l JOIN persons d ON d.id = l.defendant_id WHERE d.is_organization"},
  };
  for (const auto& [what, sql] : none) EXPECT_EQ(count(sql), 0) << what;
  // The exact list of grades, so each grade occurs and no other appears.
  EXPECT_EQ(database_->scalar("SELECT string_agg(DISTINCT grade, ',' ORDER BY grade) FROM lead_charges"),
            "F,F1,F2,F3,M,M1,M2,M3,S");
  EXPECT_EQ(count("SELECT count(*) FROM leads WHERE primary_charge LIKE '%Law Enforcement%Alcohol%'"), 0);
}

TEST_F(GeneratedCourtRecords, MapWholeAndFilterAsTheirColumnsSay) {
  auto leads_db = leads::LeadsDatabase::connect(database_->url());
  ASSERT_TRUE(leads_db) << leads_db.error().text();

  auto ids = leads_db->get_lead_ids_filtered({});
  ASSERT_TRUE(ids) << ids.error().text();
  // An empty filter yields exactly 10,000 of the 12,000 leads.
  ASSERT_EQ(ids->size(), 10000u);  // the cap
  auto leads = leads_db->get_leads_by_ids(*ids);
  ASSERT_TRUE(leads) << leads.error().text();
  ASSERT_EQ(leads->size(), ids->size());
  std::map<std::int64_t, std::string> filed;
  for (const auto& lead : *leads) filed[lead.id] = lead.filing_date.value_or("");
  for (std::size_t i = 1; i < ids->size(); ++i) {
    const auto &before = filed[(*ids)[i - 1]], &after = filed[(*ids)[i]];
    // Ids come newest filing first, and among equal dates the higher id comes first.
    ASSERT_TRUE(before > after || (before == after && (*ids)[i - 1] > (*ids)[i])) << i;
  }
  // The cap keeps the newest: nothing left out is newer than the last one kept.
  EXPECT_EQ(count("SELECT count(*) FROM leads WHERE phase1_status = 'complete' AND filing_date > '" +
                  filed[ids->back()] + "'"),
            static_cast<int>(std::count_if(ids->begin(), ids->end(),
                                           [&](auto id) { return filed[id] > filed[ids->back()]; })));

  models::LeadFilter felony;
  felony.has_felony = true;
  felony.counties = {"Adams", "Berks"};
  auto felonies = leads_db->get_lead_ids_filtered(felony);
  ASSERT_TRUE(felonies) << felonies.error().text();
  // More than ten matches, so the equality below cannot hold trivially on an empty result.
  EXPECT_GT(felonies->size(), 10u);
  // The filter's result must match the SQL: complete leads in the two counties with at least one
  // charge under a felony statute.
  EXPECT_EQ(static_cast<int>(felonies->size()),
            count("SELECT count(*) FROM leads l WHERE l.phase1_status = 'complete' AND l.county IN ('Adams', 'Berks') "
                  "AND l.id IN (SELECT c.lead_id FROM lead_charges c JOIN statutes s ON s.id = c.statute_id "
                  "WHERE s.is_felony)"));
}

TEST(CourtRecordGenerator, TheSameNumberGivesTheSameRecords) {
  std::set<std::string> digests;
  for (int run = 0; run < 2; ++run) {
    // Each run builds its own database with 300 leads. The md5 covers every lead with its
    // defendant, charges, hearings and docket entries, all in id order.
    TestDatabase database(TestDatabase::Contents::CourtRecords);
    testing_support::generate_court_records(database, 300);
    digests.insert(database.scalar(
        "SELECT md5(string_agg(l::text || d::text || coalesce(c.n, '') || coalesce(e.n, '') || k.n, '|' ORDER BY l.id)) "
        "FROM leads l JOIN persons d ON d.id = l.defendant_id "
        "LEFT JOIN (SELECT lead_id, string_agg(lead_charges::text, ',' ORDER BY id) n FROM lead_charges GROUP BY 1) c "
        "ON c.lead_id = l.id "
        "LEFT JOIN (SELECT lead_id, string_agg(calendar_events::text, ',' ORDER BY id) n FROM calendar_events "
        "GROUP BY 1) e ON e.lead_id = l.id "
        "LEFT JOIN (SELECT lead_id, string_agg(docket_entries::text, ',' ORDER BY id) n FROM docket_entries "
        "GROUP BY 1) k ON k.lead_id = l.id"));
  }
  // A single distinct digest means the same count produced identical records in both runs.
  EXPECT_EQ(digests.size(), 1u);
}

}  // namespace
