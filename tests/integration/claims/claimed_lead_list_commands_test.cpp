// The claimed-lead list commands through the command harness, signed in through the local
// identity provider: the page, the count and the ids of one filter describe the same claims,
// court records are joined and shown as the claim allows, and the filing-date bounds reach
// the court-record database only when there is something to ask and are never capped.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/signed_in_harness.hpp"
#include "support/test_database.hpp"

namespace {

using core::Json;
using testing_support::SignedInHarness;
using Ids = std::vector<std::string>;

class ClaimedLeadLists : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    signed_in = std::make_unique<SignedInHarness>();
  }

  // Claims of the signed-in tenant: (id, lead id, docket number, claim time, enriched, exported).
  void claim(const std::string& id, int lead_id, const std::string& docket, const std::string& claimed_at,
             bool enriched = false, bool exported = false) {
    app().exec(
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched, exported)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        {id, signed_in->tenant_id, signed_in->user_id, lead_id, docket, claimed_at, enriched, exported});
  }
  // Another tenant that holds some of the same leads, claimed in between.
  void other_tenant_claims() {
    app().exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
        " VALUES ('u-other', 't-other', 'o@x', 'O', 'Other', 'admin');"
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched) VALUES"
        " ('o1', 't-other', 'u-other', 101, 'MJ-01101-CR-0000101-2024', '2025-03-04T12:00:00+00:00', true),"
        " ('o2', 't-other', 'u-other', 103, '', '2025-03-02T12:00:00+00:00', false)");
  }

  Ids ids_of(const Json& rows) {
    Ids out;
    for (const auto& row : rows) out.push_back(row.at("id"));
    return out;
  }
  // The filter through the three commands: the count, the ids and the pages taken one after
  // the other must agree; gives the ids.
  Ids matching(const Json& filter) {
    const Json ids = signed_in->ok("get_claimed_lead_ids_filtered", filter);
    const Json count = signed_in->ok("get_claimed_leads_count", filter);
    EXPECT_EQ(count, Json(ids.size())) << filter.dump();
    Ids paged;
    for (int offset = 0;; offset += 2) {
      Json args = filter;
      args["limit"] = 2;
      args["offset"] = offset;
      const Ids page = ids_of(signed_in->ok("get_claimed_leads", args));
      paged.insert(paged.end(), page.begin(), page.end());
      if (page.size() < 2) break;
    }
    EXPECT_EQ(Json(paged), ids) << filter.dump();
    EXPECT_EQ(Json(ids_of(signed_in->ok("get_claimed_leads", filter))), ids) << filter.dump();
    return ids.get<Ids>();
  }
  // The row of claim `id` in the unfiltered page.
  Json row(const std::string& id) {
    const Json rows = signed_in->ok("get_claimed_leads");
    auto found = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return r.at("id") == id; });
    if (found != rows.end()) return *found;
    ADD_FAILURE() << "no row " << id;
    return Json();
  }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  testing_support::TestDatabase& court() { return signed_in->databases.leads; }

  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(ClaimedLeadLists, PageCountAndIdsAgreeForEveryFilter) {
  court().load_script_file(testing_support::fixture_path("court-records-leads.sql"));
  // Filing dates: 101 2024-03-10, 104 2024-02-01, 105 2024-01-15, 107 2023-12-01, 102 none;
  // 106 (2024-03-20) is not complete; 999 is gone.
  claim("k1", 101, "MJ-01101-CR-0000101-2024", "2025-03-01T09:00:00+00:00", true);
  claim("k2", 104, "MJ-02201-CV-0000104-2024", "2025-03-02T09:00:00+00:00");
  claim("k3", 106, "MJ-01101-CR-0000106-2024", "2025-03-03T09:00:00+00:00");
  claim("k4", 999, "MJ-GONE", "2025-03-04T09:00:00+00:00");
  claim("k5", 105, "MJ-02201-LT-0000105-2024", "2025-03-05T09:00:00+00:00", false, true);
  claim("k6", 107, "MJ-01102-CR-0000107-2023", "2025-03-06T09:00:00+00:00");
  claim("k7", 102, "", "2025-03-07T09:00:00+00:00");
  other_tenant_claims();

  const struct {
    Json filter;
    Ids expected;
  } cases[] = {
      {Json::object(), {"k7", "k6", "k5", "k4", "k3", "k2", "k1"}},
      {{{"enriched", nullptr}, {"search", nullptr}}, {"k7", "k6", "k5", "k4", "k3", "k2", "k1"}},
      {{{"filingFrom", "2024-02-01"}}, {"k2", "k1"}},
      {{{"filingTo", "2024-01-31"}}, {"k6", "k5"}},
      {{{"filingFrom", "2024-01-15"}, {"filingTo", "2024-02-01"}}, {"k5", "k2"}},
      {{{"filingFrom", ""}}, {"k6", "k5", "k2", "k1"}},  // an empty bound is a bound
      {{{"filingFrom", "2030-01-01"}}, {}},
      {{{"filingFrom", "2024-01-01"}, {"claimedFrom", "2025-03-02"}, {"search", "cv"}}, {"k2"}},
      {{{"claimedFrom", "2025-03-03"}, {"claimedTo", "2025-03-05"}}, {"k5", "k4", "k3"}},
      {{{"enriched", true}}, {"k1"}},
      {{{"enriched", false}, {"exported", false}}, {"k7", "k6", "k4", "k3", "k2"}},
      {{{"exported", true}}, {"k5"}},
      {{{"validated", true}}, {}},
      {{{"search", "mj-02201"}}, {"k5", "k2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching(c.filter), c.expected) << c.filter.dump();

  EXPECT_EQ(ids_of(signed_in->ok("get_claimed_leads", {{"limit", 3}, {"offset", 1}})), (Ids{"k6", "k5", "k4"}));
  EXPECT_EQ(signed_in->ok("get_claimed_leads", {{"offset", 7}}), Json::array());
  EXPECT_TRUE(signed_in->err("get_claimed_leads", {{"limit", -1}}).starts_with("Database error: "));
  const Json lead_ids = signed_in->ok("get_claimed_lead_ids");
  EXPECT_EQ(lead_ids.get<std::multiset<std::int64_t>>(),
            (std::multiset<std::int64_t>{101, 102, 104, 105, 106, 107, 999}));
}

TEST_F(ClaimedLeadLists, RowsCarryTheirCourtRecordAsTheClaimShowsIt) {
  court().load_script_file(testing_support::fixture_path("court-records-leads.sql"));
  claim("k1", 101, "MJ-01101-CR-0000101-2024", "2025-03-01T09:00:00+00:00", true);
  claim("k2", 104, "MJ-02201-CV-0000104-2024", "2025-03-02T09:00:00+00:00");
  claim("k4", 999, "MJ-GONE", "2025-03-04T09:00:00+00:00");
  claim("k3", 106, "MJ-01101-CR-0000106-2024", "2025-03-03T09:00:00+00:00");

  const Json gone = row("k4");
  EXPECT_TRUE(gone.at("lead").is_null());
  EXPECT_EQ(gone.at("docket_number"), "MJ-GONE");
  EXPECT_EQ(row("k3").at("lead").at("id"), 106);  // listed whatever its phase

  // Enriched: the defendant's contact fields as the court record holds them.
  const Json enriched = row("k1").at("lead");
  EXPECT_EQ(enriched.at("defendant_phone"), "555-0101");
  EXPECT_EQ(enriched.at("defendant_email"), "john.smith@example.com");
  EXPECT_EQ(enriched.at("defendant_street"), "12 Oak St");
  EXPECT_EQ(enriched.at("defendant_zip"), "17101");

  // Not enriched: those six withheld, everything else kept.
  const Json plain = row("k2").at("lead");
  for (const char* key :
       {"defendant_street", "defendant_city", "defendant_state", "defendant_zip", "defendant_phone", "defendant_email"})
    EXPECT_TRUE(plain.at(key).is_null()) << key;
  EXPECT_EQ(plain.at("defendant_first_name"), "Peter");
  EXPECT_EQ(plain.at("defendant_docket_city"), "Reading");
  EXPECT_EQ(plain.at("plaintiff_phone"), "555-0404");
  EXPECT_EQ(plain.at("plaintiff_email"), "office@acme.example");

  app().exec("UPDATE claimed_leads SET enriched = NULL WHERE id = 'k1'");
  const Json unset = row("k1").at("lead");
  EXPECT_TRUE(unset.at("defendant_phone").is_null());
  EXPECT_TRUE(unset.at("defendant_street").is_null());
  EXPECT_EQ(unset.at("defendant_validated_street"), "12 OAK ST");
  EXPECT_EQ(unset.at("defendant_docket_zip"), "17101");
}

TEST_F(ClaimedLeadLists, ATenantWithoutClaimsSendsNoCourtRecordStatement) {
  other_tenant_claims();
  // Any statement on the court-record database now fails.
  court().exec("ALTER TABLE leads RENAME TO leads_elsewhere");
  const Json bounds = {{"filingFrom", "2024-01-01"}, {"filingTo", "2024-12-31"}};
  EXPECT_EQ(signed_in->ok("get_claimed_leads", bounds), Json::array());
  EXPECT_EQ(signed_in->ok("get_claimed_leads_count", bounds), 0);
  EXPECT_EQ(signed_in->ok("get_claimed_lead_ids_filtered", bounds), Json::array());
  EXPECT_EQ(signed_in->ok("get_claimed_leads"), Json::array());
  EXPECT_EQ(signed_in->ok("get_claimed_lead_ids"), Json::array());

  // With a claim the same requests do reach it, and fail with its own text.
  claim("k1", 101, "D", "2025-03-01T09:00:00+00:00");
  const std::string failed = signed_in->err("get_claimed_leads_count", bounds);
  EXPECT_NE(failed.find("relation \"leads\" does not exist"), std::string::npos) << failed;
  EXPECT_FALSE(failed.starts_with("Database error")) << failed;  // the court-record error's own text
  // No bound: the court records are not asked.
  EXPECT_EQ(signed_in->ok("get_claimed_leads_count"), 1);
}

TEST_F(ClaimedLeadLists, FilingBoundsOverTwentyThousandClaimsGiveTheTrueCount) {
  constexpr int kClaims = 20000;
  // Every tenth court record not complete; filing dates over 2024's first 300 days.
  court().exec(
      "INSERT INTO leads (id, docket_number, filing_date, county, court_office, phase1_status)"
      " SELECT i, 'G-' || i, to_char(DATE '2024-01-01' + i % 300, 'YYYY-MM-DD'), 'Adams', 'MDJ',"
      " CASE WHEN i % 10 = 0 THEN 'pending' ELSE 'complete' END FROM generate_series(1, $1::int) AS i",
      {kClaims});
  app().exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)"
      " SELECT 'c' || i, $1, $2, i, 'G-' || i, '2025-01-01T00:00:00.' || lpad(i::text, 6, '0') || '+00:00'"
      " FROM generate_series(1, $3::int) AS i",
      {signed_in->tenant_id, signed_in->user_id, kClaims});

  const Json all_year = {{"filingFrom", "2024-01-01"}, {"filingTo", "2024-12-31"}};
  EXPECT_EQ(signed_in->ok("get_claimed_leads_count", all_year), 18000);
  const Json ids = signed_in->ok("get_claimed_lead_ids_filtered", all_year);
  ASSERT_EQ(ids.size(), 18000u);
  EXPECT_EQ(ids.front(), "c19999");
  EXPECT_EQ(ids.back(), "c1");
  Json tail = all_year;
  tail["offset"] = 17990;
  tail["limit"] = 20;
  const Ids last_page = ids_of(signed_in->ok("get_claimed_leads", tail));
  EXPECT_EQ(last_page, (Ids(ids.end() - 10, ids.end())));

  // An upper bound alone; every court record is claimed, so the court records give the answer.
  const Json until_may = {{"filingTo", "2024-05-29"}};
  const int expected =
      std::stoi(court().scalar("SELECT count(*) FROM leads WHERE phase1_status = 'complete' AND filing_date <= "
                               "'2024-05-29'"));
  EXPECT_EQ(signed_in->ok("get_claimed_leads_count", until_may), expected);
  EXPECT_EQ(signed_in->ok("get_claimed_lead_ids_filtered", until_may).size(), static_cast<std::size_t>(expected));
}

}  // namespace
