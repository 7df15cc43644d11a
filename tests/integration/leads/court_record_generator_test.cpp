// The synthetic court records of scripts/court-records/generate.sql: their shape, and that the
// lead reads take them whole.
#include <gtest/gtest.h>

#include <set>

#include "leads/leads_database.hpp"
#include "support/court_records.hpp"
#include "support/test_database.hpp"

using testing_support::TestDatabase;

namespace {

constexpr int kLeads = 12000;
constexpr const char* kTables =
    "ARRAY['persons', 'attorneys', 'judges', 'leads', 'calendar_events', 'statutes', 'lead_charges', "
    "'docket_entries']::regclass[]";

std::string keys_and_indexes(TestDatabase& database) {
  return database.scalar(std::string("SELECT string_agg(name, ' ' ORDER BY name) FROM (") +
                         "SELECT conname AS name FROM pg_constraint WHERE conrelid = ANY (" + kTables +
                         ") UNION ALL SELECT indexrelid::regclass::text FROM pg_index WHERE indrelid = ANY (" +
                         kTables + ")) n");
}

class GeneratedCourtRecords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = new TestDatabase(TestDatabase::Contents::CourtRecords);
    schema_before_ = keys_and_indexes(*database_);
    testing_support::generate_court_records(*database_, kLeads);
  }
  static void TearDownTestSuite() { delete database_; }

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
  EXPECT_EQ(database_->scalar("SELECT count(*) FROM pg_constraint WHERE NOT convalidated"), "0");
}

TEST_F(GeneratedCourtRecords, LookLikeCourtRecords) {
  int complete = count("SELECT count(*) FROM leads WHERE phase1_status = 'complete'");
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

TEST_F(GeneratedCourtRecords, MapWholeAndFilterAsTheirColumnsSay) {
  auto leads_db = leads::LeadsDatabase::connect(database_->url());
  ASSERT_TRUE(leads_db) << leads_db.error().text();

  auto ids = leads_db->get_lead_ids_filtered({});
  ASSERT_TRUE(ids) << ids.error().text();
  ASSERT_EQ(ids->size(), 10000u);  // the cap
  auto leads = leads_db->get_leads_by_ids(*ids);
  ASSERT_TRUE(leads) << leads.error().text();
  ASSERT_EQ(leads->size(), ids->size());
  std::map<std::int64_t, std::string> filed;
  for (const auto& lead : *leads) filed[lead.id] = lead.filing_date.value_or("");
  for (std::size_t i = 1; i < ids->size(); ++i) {
    const auto &before = filed[(*ids)[i - 1]], &after = filed[(*ids)[i]];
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
  EXPECT_GT(felonies->size(), 10u);
  EXPECT_EQ(static_cast<int>(felonies->size()),
            count("SELECT count(*) FROM leads l WHERE l.phase1_status = 'complete' AND l.county IN ('Adams', 'Berks') "
                  "AND l.id IN (SELECT c.lead_id FROM lead_charges c JOIN statutes s ON s.id = c.statute_id "
                  "WHERE s.is_felony)"));
}

TEST(CourtRecordGenerator, TheSameNumberGivesTheSameRecords) {
  std::set<std::string> digests;
  for (int run = 0; run < 2; ++run) {
    TestDatabase database(TestDatabase::Contents::CourtRecords);
    testing_support::generate_court_records(database, 300);
    digests.insert(database.scalar(
        "SELECT md5(string_agg(l::text || d::text || coalesce(c.n, '') || coalesce(e.n, ''), '|' ORDER BY l.id)) "
        "FROM leads l JOIN persons d ON d.id = l.defendant_id "
        "LEFT JOIN (SELECT lead_id, string_agg(lead_charges::text, ',' ORDER BY id) n FROM lead_charges GROUP BY 1) c "
        "ON c.lead_id = l.id "
        "LEFT JOIN (SELECT lead_id, string_agg(calendar_events::text, ',' ORDER BY id) n FROM calendar_events "
        "GROUP BY 1) e ON e.lead_id = l.id"));
  }
  EXPECT_EQ(digests.size(), 1u);
}

}  // namespace
