// The lead browsing commands through the command harness, signed in at the local identity
// provider, on the hand-written court records: pages and their order, scrubbing, a lead's
// lists and the filter choices.
#include <gtest/gtest.h>

#include <algorithm>

#include "leads/leads_database.hpp"
#include "support/harness_process.hpp"
#include "support/idp_peer.hpp"
#include "support/json_records.hpp"
#include "support/startup_databases.hpp"

namespace {

using core::Json;
using testing_support::HarnessProcess;
using testing_support::IdpPeer;
using testing_support::json;
using testing_support::StartupDatabases;
using Ids = std::vector<std::int64_t>;

// The complete leads in the default order: filing date descending (none first), id descending.
const Ids kDefaultOrder = {102, 103, 101, 108, 104, 105, 107};

// The eight fields browsing withholds.
const std::vector<std::string> kScrubbed = {"defendant_phone", "defendant_email", "defendant_street",
                                            "defendant_city",  "defendant_state", "defendant_zip",
                                            "plaintiff_phone", "plaintiff_email"};

// The base leads script runs before the browsing script. Every test here reads the leads, charges,
// hearings, docket entries and judges the two leave behind, including the judge-name test, which
// starts no harness.
void load_court_records(StartupDatabases& databases) {
  databases.leads.load_script_file(testing_support::fixture_path("court-records-leads.sql"));
  databases.leads.load_script_file(testing_support::fixture_path("court-records-browsing.sql"));
}

// Opens a direct connection to the test's leads database, outside the harness. A failed connect
// becomes an exception carrying the error's text, so a test stops at once instead of working on an
// empty result.
leads::LeadsDatabase connect_leads(const StartupDatabases& databases) {
  auto connected = leads::LeadsDatabase::connect(databases.leads.url());
  if (!connected) throw std::runtime_error(connected.error().text());
  return std::move(*connected);
}

// Each test gets fresh databases holding the court records, an identity peer with its own client
// id, and a harness process. SetUp reads the databases and the peer, so both must already be
// built; the member order below guarantees that.
class LeadBrowsing : public ::testing::Test {
 protected:
  // The records are loaded before the harness process starts. The harness options come from the
  // same databases, and the peer's client id is added to the harness environment so logins are
  // checked against this peer.
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    load_court_records(databases);
    auto options = databases.harness_options();
    options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
    harness = std::make_unique<HarnessProcess>(options);
  }

  // Sets the identity the peer will hand out, a viewer with empty metadata, then logs in.
  // ASSERT_TRUE in a void helper returns only from this helper, so after a failed login the
  // calling test goes on and its commands fail as well.
  void sign_in() {
    idp.control("identity", {{"sub", "auth0|browser"},
                             {"email", "viewer@example.com"},
                             {"given_name", "Vera"},
                             {"family_name", "Viewer"},
                             {"roles", {"viewer"}},
                             {"metadata", Json::object()}});
    Json login = harness->call("auth_login");
    ASSERT_TRUE(login.contains("ok")) << login.dump();
  }

  // The answer of a command that must succeed.
  Json ok(const std::string& cmd, const Json& args = Json::object()) {
    // A nonfatal expectation lets the test continue when the command fails. The returned value is
    // then null JSON, so the caller's own comparison also fails, with the command and arguments
    // already printed.
    Json answer = harness->call(cmd, args);
    EXPECT_TRUE(answer.contains("ok")) << cmd << " " << args.dump() << ": " << answer.dump();
    return answer.value("ok", Json());
  }
  // The mirror of ok. It returns the text "<no error>" when the answer has no "err", and no
  // expected message in these tests equals that text.
  std::string err(const std::string& cmd, const Json& args = Json::object()) {
    Json answer = harness->call(cmd, args);
    EXPECT_TRUE(answer.contains("err")) << cmd << " " << args.dump() << ": " << answer.dump();
    return answer.value("err", std::string("<no error>"));
  }

  // get_leads is always sent a filter here, an empty object when the caller gives none, so tests
  // can pass only limit, offset or sort arguments.
  Json page(Json args) {
    if (!args.contains("filter")) args["filter"] = Json::object();
    return ok("get_leads", args);
  }
  // Keeps the page's own order, which is what the ordering tests compare. at() throws if the
  // answer lacks "leads" or a lead lacks "id".
  static Ids ids_of(const Json& page) {
    Ids ids;
    for (const auto& lead : page.at("leads")) ids.push_back(lead.at("id"));
    return ids;
  }

  StartupDatabases databases;
  // unique_client_id gives each fixture a fresh id, which SetUp and the timeout test pass to the
  // harness as AUTH0_CLIENT_ID.
  IdpPeer idp{IdpPeer::unique_client_id()};
  // Held through a pointer so it can be created after the records load, and replaced outright by
  // the timeout test with other options.
  std::unique_ptr<HarnessProcess> harness;
};

// All eight commands are tried three times. Before sign-in each is refused with "Not
// authenticated"; after sign-in each answers ok; after auth_logout each is refused again, so
// logout really ends the session.
TEST_F(LeadBrowsing, EveryCommandNeedsASignedInUser) {
  const Json filter = Json::object();
  const std::pair<const char*, Json> calls[] = {
      {"get_leads", {{"filter", filter}}},
      {"get_lead_ids_filtered", {{"filter", filter}}},
      {"get_lead_details", {{"leadId", 101}}},
      {"get_lead_charges", {{"leadId", 101}}},
      {"get_lead_events", {{"leadId", 101}}},
      {"get_docket_entries", {{"leadId", 101}}},
      {"get_filter_options", Json::object()},
      {"get_contextual_filter_options", {{"filter", filter}}},
  };
  for (const auto& [cmd, args] : calls) EXPECT_EQ(err(cmd, args), "Not authenticated") << cmd;
  sign_in();
  // Calls the harness directly rather than through ok. Only the presence of "ok" matters here, not
  // the payload.
  for (const auto& [cmd, args] : calls) EXPECT_TRUE(harness->call(cmd, args).contains("ok")) << cmd;
  ok("auth_logout");
  for (const auto& [cmd, args] : calls) EXPECT_EQ(err(cmd, args), "Not authenticated") << cmd;
}

TEST_F(LeadBrowsing, PagesCountEveryMatchAndTakeLimitAndOffsetAsTheyAre) {
  sign_in();
  // With no limit or offset given, the answer reports the defaults 50 and 0, and all seven
  // complete leads fit on the one page.
  Json first = page(Json::object());
  EXPECT_EQ(ids_of(first), kDefaultOrder);
  EXPECT_EQ(first.at("total"), 7);  // lead 106 and 109 are not complete
  EXPECT_EQ(first.at("limit"), 50);
  EXPECT_EQ(first.at("offset"), 0);
  EXPECT_EQ(testing_support::keys_of(first), (std::vector<std::string>{"leads", "total", "limit", "offset"}));

  struct Case {
    int limit, offset;
    Ids ids;
  };
  // Slices of kDefaultOrder {102,103,101,108,104,105,107}. Limit 2 at offset 2 gives 101,108.
  // Limit 3 at offset 5 gives only 105,107, since two leads remain. Limit 0 gives nothing. Offset
  // 7, which equals the total, and offset 100 both give nothing.
  const Case cases[] = {
      {2, 0, {102, 103}}, {2, 2, {101, 108}}, {3, 5, {105, 107}}, {0, 0, {}}, {5, 7, {}}, {5, 100, {}},
  };
  // In every slice the total still counts all seven matches, and limit and offset are echoed
  // unchanged, even where they run past the end.
  for (const auto& c : cases) {
    Json p = page({{"limit", c.limit}, {"offset", c.offset}});
    EXPECT_EQ(ids_of(p), c.ids) << c.limit << "/" << c.offset;
    EXPECT_EQ(p.at("total"), 7);
    EXPECT_EQ(p.at("limit"), c.limit);
    EXPECT_EQ(p.at("offset"), c.offset);
  }

  // Three parameters before the page's own: Berks or Adams, civil cases.
  Json civil = page({{"filter", {{"counties", {"Adams", "Berks"}}, {"case_types", {"Civil"}}}}, {"limit", 1},
                     {"offset", 1}});
  // Civil leads in Adams or Berks are 108 then 104 in the default order, so offset 1 with limit 1
  // yields 104, and the total is 2.
  EXPECT_EQ(ids_of(civil), (Ids{104}));
  EXPECT_EQ(civil.at("total"), 2);

  // Negative values are refused with an error rather than clamped to zero.
  EXPECT_EQ(err("get_leads", {{"filter", Json::object()}, {"limit", -1}}), "LIMIT must not be negative");
  EXPECT_EQ(err("get_leads", {{"filter", Json::object()}, {"offset", -1}}), "OFFSET must not be negative");
}

// sortBy must be one of the fixed keys, matched exactly, or the page falls back to filing date.
// That covers "County" and the text carrying a statement. sortOrder is ascending only for exactly
// "asc" or "ASC"; "Asc", "" and the text carrying a statement all sort descending.
TEST_F(LeadBrowsing, OnlyTheFixedSortTableOrdersAPage) {
  sign_in();
  // This is kDefaultOrder reversed, so the lead without a filing date, which comes first in the
  // default order, comes last when ascending.
  const Ids filing_ascending = {107, 105, 104, 108, 101, 103, 102};
  struct Case {
    Json sort_by, sort_order;
    Ids ids;
  };
  const Case cases[] = {
      {nullptr, nullptr, kDefaultOrder},
      {nullptr, "asc", filing_ascending},
      {"filing_date", "ASC", filing_ascending},
      {"County", "asc", filing_ascending},  // keys are compared exactly
      {"county", "asc", {103, 101, 107, 104, 105, 108, 102}},
      // Blanks (102 has no county) last in either direction.
      {"county", "Asc", {108, 105, 104, 107, 101, 103, 102}},  // so are directions
      {"county", "", {108, 105, 104, 107, 101, 103, 102}},
      {"case_type", "ASC", {104, 108, 101, 107, 105, 103, 102}},
      {"claim_amount", "asc", {105, 104, 101, 102, 103, 107, 108}},
      {"claim_amount", "desc", {104, 105, 108, 107, 103, 102, 101}},
      // The latest dated hearing: 101's undated one does not count, 103 has only an undated one.
      {"next_hearing_date", "asc", {104, 101, 102, 103, 105, 107, 108}},
      {"l.id; DROP TABLE leads; --", "asc", filing_ascending},
      {"county", "ASC; DROP TABLE leads; --", {108, 105, 104, 107, 101, 103, 102}},
  };
  for (const auto& c : cases) {
    Json args = Json::object();
    // Null entries leave the argument out entirely. The first case therefore checks the default
    // sort with neither sortBy nor sortOrder sent.
    if (!c.sort_by.is_null()) args["sortBy"] = c.sort_by;
    if (!c.sort_order.is_null()) args["sortOrder"] = c.sort_order;
    Json p = page(args);
    EXPECT_EQ(ids_of(p), c.ids) << args.dump();
    EXPECT_EQ(p.at("total"), 7) << args.dump();
  }

  // Pages of a sort with many ties neither overlap nor skip a lead.
  Ids walked;
  // Offsets 0, 2, 4 and 6 with limit 2 read the claim-amount order in four pages. With no
  // sortOrder the result equals the "desc" case above, which shows descending is the default
  // direction.
  for (int offset = 0; offset < 7; offset += 2) {
    Ids part = ids_of(page({{"sortBy", "claim_amount"}, {"limit", 2}, {"offset", offset}}));
    walked.insert(walked.end(), part.begin(), part.end());
  }
  EXPECT_EQ(walked, (Ids{104, 105, 108, 107, 103, 102, 101}));
}

// Each size walks offsets up to 9, past the total of 7, so trailing pages come back empty. For
// size 3 ascending, the pages are {104,101,102}, then {103,105,107}, then {108}. Joined, the pages
// must equal the full order with no lead repeated or lost where the dated run ends.
TEST_F(LeadBrowsing, PagesByNextHearingRunOnFromTheLeadsWithAHearingIntoThoseWithout) {
  sign_in();
  // Only 104 and 101 have a dated hearing; the others come last in either order, by id.
  const Ids ascending = {104, 101, 102, 103, 105, 107, 108};
  const Ids descending = {101, 104, 108, 107, 105, 103, 102};
  for (const auto& [order, all] : {std::pair{"asc", ascending}, std::pair{"desc", descending}}) {
    for (int size : {1, 2, 3, 4}) {
      Ids walked;
      for (int offset = 0; offset < 9; offset += size) {
        Json p = page({{"sortBy", "next_hearing_date"}, {"sortOrder", order}, {"limit", size}, {"offset", offset}});
        EXPECT_EQ(p.at("total"), 7);
        Ids part = ids_of(p);
        walked.insert(walked.end(), part.begin(), part.end());
      }
      EXPECT_EQ(walked, all) << order << " by " << size;
    }
    // A page that starts past the first run's end, without a page of it before.
    Json late = page({{"sortBy", "next_hearing_date"}, {"sortOrder", order}, {"limit", 2}, {"offset", 6}});
    // Offset 6 with limit 2 returns only the seventh lead, because one lead remains at that
    // offset.
    EXPECT_EQ(ids_of(late), (Ids{all[6]})) << order;
  }
  // This sort path also refuses a negative limit with the same message.
  EXPECT_EQ(err("get_leads", {{"filter", Json::object()}, {"sortBy", "next_hearing_date"}, {"limit", -1}}),
            "LIMIT must not be negative");
}

TEST_F(LeadBrowsing, SearchPagesKeepEveryOrderOfTheUnfilteredPages) {
  sign_in();
  // A search's matches are read whole in page order (a name's sorted apart from the other
  // pages' plan) and its later pages taken from them: in every order and page by page they
  // stay the unfiltered order's leads that match.
  const Json names[] = {{{"defendant_name", ""}},
                        {{"defendant_name", "smith"}},
                        {{"plaintiff_names", {"Keller", "acme"}}},
                        {{"search_text", "mj-0"}},
                        {{"search_text", "mj-0"}, {"exclude_lead_ids", {104}}}};
  // Each filter's matching ids come from get_lead_ids_filtered, and the ASSERT keeps every
  // comparison below from passing trivially on an empty match set.
  for (const Json& filter : names) {
    Json matching = ok("get_lead_ids_filtered", {{"filter", filter}});
    ASSERT_FALSE(matching.empty()) << filter.dump();
    for (const char* sort_by : {"filing_date", "county", "case_type", "claim_amount", "next_hearing_date"}) {
      for (const char* order : {"asc", "desc"}) {
        Ids expected;
        // The expected list is the unfiltered page in this sort and direction, cut down to the
        // matching ids, so the filtered pages must keep exactly that relative order.
        for (auto id : ids_of(page({{"sortBy", sort_by}, {"sortOrder", order}})))
          if (std::find(matching.begin(), matching.end(), Json(id)) != matching.end()) expected.push_back(id);
        Ids walked;
        // The walk stops at the expected count, so no empty trailing page is read. Each page must
        // report the filtered total, not seven.
        for (std::size_t offset = 0; offset < expected.size(); offset += 2) {
          Json p = page({{"filter", filter}, {"sortBy", sort_by}, {"sortOrder", order}, {"limit", 2}, {"offset", offset}});
          EXPECT_EQ(p.at("total"), expected.size());
          Ids part = ids_of(p);
          walked.insert(walked.end(), part.begin(), part.end());
        }
        EXPECT_EQ(walked, expected) << filter.dump() << " " << sort_by << " " << order;
      }
    }
  }
}

TEST_F(LeadBrowsing, AKeptCountStillSeesANewExclusionAndAChangedFilter) {
  sign_in();
  EXPECT_EQ(page(Json::object()).at("total"), 7);
  // A lead leaves the complete ones behind the program's back: the same filter keeps its
  // count for a while (its pages are read afresh) ...
  databases.leads.exec("UPDATE leads SET phase1_status = 'pending' WHERE id = 103");
  Json flipped = page({{"limit", 2}, {"offset", 0}});
  // The same empty filter still reports 7 although only six leads are now complete. The page
  // itself is read afresh, so 103 is gone and the first two leads are 102 and 101.
  EXPECT_EQ(flipped.at("total"), 7);
  EXPECT_EQ(ids_of(flipped), (Ids{102, 101}));
  // ... while a claimed lead hidden from the list, as the explorer sends it after a claim, is
  // a new filter, counted afresh, as is any other change of the filter.
  Json claimed = page({{"filter", {{"exclude_lead_ids", {102}}}}});
  // 103 is now pending and 102 is excluded, so five of the seven remain: 101, 108, 104, 105, 107.
  EXPECT_EQ(claimed.at("total"), 5);
  EXPECT_EQ(ids_of(claimed), (Ids{101, 108, 104, 105, 107}));
  Json more_claimed = page({{"filter", {{"exclude_lead_ids", {102, 101}}}}, {"limit", 1}, {"offset", 1}});
  // With 101 also excluded, four remain: 108, 104, 105, 107. Offset 1 with limit 1 picks 104.
  EXPECT_EQ(more_claimed.at("total"), 4);
  EXPECT_EQ(ids_of(more_claimed), (Ids{104}));
  Json civil = page({{"filter", {{"case_types", {"Civil"}}}}});
  EXPECT_EQ(civil.at("total"), 2);
  EXPECT_EQ(ids_of(civil), (Ids{108, 104}));
}

TEST_F(LeadBrowsing, ASearchsKeptOrderServesItsPagesAndANewExclusionIsReadAfresh) {
  sign_in();
  const Json search = {{"search_text", "MJ-0"}};
  Json first = page({{"filter", search}, {"limit", 2}});
  // Five leads match "MJ-0", in the order 101, 108, 104, 105, 107. This first page takes the first
  // two.
  EXPECT_EQ(first.at("total"), 5);
  EXPECT_EQ(ids_of(first), (Ids{101, 108}));
  // Behind the program's back a match becomes a pending lead: the same search's pages come
  // from its kept order for a while, as its count does ...
  databases.leads.exec("UPDATE leads SET phase1_status = 'pending' WHERE id = 108");
  // Lead 108 is now pending, yet the kept order still serves offset 2 as 104 and 105, and the
  // total stays 5.
  Json flipped = page({{"filter", search}, {"limit", 2}, {"offset", 2}});
  EXPECT_EQ(flipped.at("total"), 5);
  EXPECT_EQ(ids_of(flipped), (Ids{104, 105}));
  // Offset 4 yields the last kept lead, 107. Offset 9 lies past all five, so that page is empty.
  EXPECT_EQ(ids_of(page({{"filter", search}, {"limit", 2}, {"offset", 4}})), (Ids{107}));
  EXPECT_TRUE(ids_of(page({{"filter", search}, {"limit", 2}, {"offset", 9}})).empty());
  // ... while hiding a claimed lead is another filter, read afresh.
  Json hidden = page({{"filter", {{"search_text", "MJ-0"}, {"exclude_lead_ids", {101}}}}, {"limit", 2}});
  // Read afresh, the search now drops both the excluded 101 and the pending 108, which leaves 104,
  // 105 and 107.
  EXPECT_EQ(hidden.at("total"), 3);
  EXPECT_EQ(ids_of(hidden), (Ids{104, 105}));
  // The search path refuses a negative offset just as the plain path does.
  EXPECT_EQ(err("get_leads", {{"filter", search}, {"offset", -1}}), "OFFSET must not be negative");
}

TEST_F(LeadBrowsing, ValuesOfAFilterAreDataNeverSql) {
  sign_in();
  const Json tricks[] = {
      {{"counties", {"Adams' OR '1'='1"}}},
      {{"search_text", "' OR 1=1 --"}},
      {{"defendant_name", "x') OR ('1'='1"}},
      {{"filing_date_to", "2023' OR '1'='1"}},
  };
  // Each value holding quote and comment characters matches no lead at all. The page, the total
  // and the id list all agree on that.
  for (const auto& filter : tricks) {
    Json p = page({{"filter", filter}});
    EXPECT_EQ(ids_of(p), Ids{}) << filter.dump();
    EXPECT_EQ(p.at("total"), 0) << filter.dump();
    EXPECT_EQ(ok("get_lead_ids_filtered", {{"filter", filter}}), Json::array()) << filter.dump();
  }
  // Afterwards the plain Adams filter still matches 101 and 107. The leads table still holds all
  // nine rows, the seven complete leads plus 106 and 109.
  EXPECT_EQ(ids_of(page({{"filter", {{"counties", {"Adams"}}}}})), (Ids{101, 107}));
  EXPECT_EQ(ok("get_lead_ids_filtered", {{"filter", {{"counties", {"Adams"}}}}}), Json({101, 107}));
  EXPECT_EQ(ok("get_lead_ids_filtered", {{"filter", Json::object()}}), Json(kDefaultOrder));
  EXPECT_EQ(databases.leads.scalar("SELECT COUNT(*) FROM leads"), "9");
}

TEST_F(LeadBrowsing, ListsBeyondAStatementsParameterLimitWorkAndHugeOnesAreRefused) {
  sign_in();
  // More values than a statement may carry parameters (65535), each list one array.
  std::vector<std::string> counties;
  // 70000 made-up counties plus "Adams" at the end, so the one real match sits past the 65535th
  // value.
  for (int i = 0; i < 70000; ++i) counties.push_back("County " + std::to_string(i));
  counties.push_back("Adams");
  std::vector<std::string> names;
  for (int i = 0; i < 25000; ++i) names.push_back("Nobody " + std::to_string(i));
  EXPECT_EQ(ids_of(page({{"filter", {{"counties", counties}}}})), (Ids{101, 107}));
  // Both lists are sent at once, the counties and the same names as courts. Together they match no
  // lead, so the answer is an empty array rather than an error.
  EXPECT_EQ(ok("get_lead_ids_filtered", {{"filter", {{"counties", counties}, {"courts", counties}}}}), Json::array());
  EXPECT_EQ(ids_of(page({{"filter", {{"plaintiff_names", names}}}})), Ids{});

  // Pads the list with "Adams" to 100001 entries, one past the 100000 allowed. The argument check
  // refuses it with the length in the message.
  counties.resize(100001, "Adams");
  EXPECT_EQ(err("get_leads", {{"filter", {{"counties", counties}}}}),
            "invalid args `filter` for command `get_leads`: invalid length 100001, expected a sequence of at most "
            "100000 items");
  // After these large requests the harness must still finish with status 0.
  EXPECT_EQ(harness->finish(), 0);
}

TEST_F(LeadBrowsing, SearchTextsBeyond200CharactersAreRefusedBeforeAnyStatement) {
  sign_in();
  // 50 MB made a database backend grow without bound; now the argument check refuses it.
  const std::string huge(50 * 1024 * 1024, 'x');
  // The 50 × 1024 × 1024 = 52428800 characters named in the message are refused by the argument
  // check.
  EXPECT_EQ(err("get_leads", {{"filter", {{"search_text", huge}}}}),
            "invalid args `filter` for command `get_leads`: invalid length 52428800, expected a string of at most "
            "200 characters");
  // The limit is inclusive: exactly 200 characters are accepted. They match the same leads as the
  // single-character search.
  EXPECT_EQ(ids_of(page({{"filter", {{"search_text", std::string(200, '%')}}}})),
            ids_of(page({{"filter", {{"search_text", "%"}}}})));
  EXPECT_EQ(harness->finish(), 0);
}

TEST_F(LeadBrowsing, StatementsEndAtTheTimeLimitWithAClearError) {
  // Replaces the harness SetUp started with one whose statement limit is 1 second. The peer's
  // client id is passed again so sign-in still works.
  auto options = databases.harness_options();
  options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
  options.env.push_back({"DATABASE_STATEMENT_TIMEOUT_SECS", "1"});
  harness = std::make_unique<HarnessProcess>(options);
  sign_in();
  // A lock held elsewhere makes the statements wait past the limit.
  auto leads_pool = databases.leads.pool();
  // An open transaction holding an ACCESS EXCLUSIVE lock blocks every read of the leads table
  // until COMMIT. The held connection is what keeps the lock alive.
  auto leads_lock = leads_pool->acquire().value();
  ASSERT_TRUE(leads_lock->exec("BEGIN"));
  ASSERT_TRUE(leads_lock->exec("LOCK TABLE leads IN ACCESS EXCLUSIVE MODE"));
  // The leads database error carries no prefix. The app database error below comes with "Database
  // error: " in front.
  EXPECT_EQ(err("get_lead_details", {{"leadId", 101}}), "query took longer than 1 s and was stopped");
  auto app_pool = databases.app.pool();
  auto app_lock = app_pool->acquire().value();
  ASSERT_TRUE(app_lock->exec("BEGIN"));
  ASSERT_TRUE(app_lock->exec("LOCK TABLE saved_searches IN ACCESS EXCLUSIVE MODE"));
  EXPECT_EQ(err("get_saved_searches"), "Database error: query took longer than 1 s and was stopped");

  // Committing releases both locks. The same two commands then succeed, which shows a timed-out
  // statement leaves the harness usable.
  ASSERT_TRUE(leads_lock->exec("COMMIT"));
  ASSERT_TRUE(app_lock->exec("COMMIT"));
  EXPECT_EQ(ok("get_lead_details", {{"leadId", 101}}).at("id"), 101);
  EXPECT_EQ(ok("get_saved_searches"), Json::array());
}

TEST_F(LeadBrowsing, EnrichedContactDetailsNeverLeaveAndEverythingElseStays) {
  sign_in();
  leads::LeadsDatabase leads_db = connect_leads(databases);
  auto stored = leads_db.get_leads_by_ids(kDefaultOrder);
  ASSERT_TRUE(stored) << stored.error().text();
  std::map<std::int64_t, Json> expected;
  // The expected answer for each lead is its stored JSON with the eight scrubbed keys set to null.
  // Every other field must pass through unchanged.
  for (const auto& lead : *stored) {
    Json j = lead.to_json();
    for (const auto& key : kScrubbed) j[key] = nullptr;
    expected[lead.id] = j;
  }
  // Lead 101's defendant and lead 104's plaintiff have every scrubbed detail.
  auto john = leads_db.get_lead_by_id(101).value().value();
  // The fixture really holds these details. A null in the answers therefore comes from scrubbing,
  // not from missing data.
  EXPECT_TRUE(john.defendant_phone && john.defendant_email && john.defendant_street && john.defendant_city &&
              john.defendant_state && john.defendant_zip);
  auto acme = leads_db.get_lead_by_id(104).value().value();
  EXPECT_TRUE(acme.plaintiff_phone && acme.plaintiff_email);

  Json p = page(Json::object());
  ASSERT_EQ(p.at("leads").size(), kDefaultOrder.size());
  // Both the page and the details command must scrub the same fields and keep everything else.
  for (const auto& lead : p.at("leads")) EXPECT_EQ(lead, expected.at(lead.at("id"))) << lead.at("id");
  for (std::int64_t id : {101, 104}) EXPECT_EQ(ok("get_lead_details", {{"leadId", id}}), expected.at(id)) << id;

  // What stays of lead 101: validated and docket address, names, attorneys.
  Json details = ok("get_lead_details", {{"leadId", 101}});
  EXPECT_EQ(details.at("defendant_validated_street"), "12 OAK ST");
  EXPECT_EQ(details.at("defendant_address_deliverable"), false);
  EXPECT_EQ(details.at("defendant_docket_city"), "Springfield");
  EXPECT_EQ(details.at("defendant_first_name"), "John");
  EXPECT_EQ(details.at("defendant_attorney_phone"), "555-0200");

  // Any phase, and no lead at all.
  EXPECT_EQ(ok("get_lead_details", {{"leadId", 106}}).at("id"), 106);
  EXPECT_EQ(ok("get_lead_details", {{"leadId", 999}}), nullptr);
}

TEST_F(LeadBrowsing, ALeadsChargesHearingsAndDocketEntriesComeInTheirOrder) {
  sign_in();
  // Lead 107's charges are ordered by sequence number, with the charge that has no sequence number
  // last.
  EXPECT_EQ(ok("get_lead_charges", {{"leadId", 107}}), json(R"([
    {"id":1005,"lead_id":107,"sequence_number":1,"statute":"75 § 3802","grade":"M1",
     "description":"DUI: general impairment","offense_date":"2023-11-20","disposition":null,
     "disposition_date":null,"is_lead_charge":true,"severity_rank":3,"is_felony":false},
    {"id":1006,"lead_id":107,"sequence_number":2,"statute":"18 § 5503","grade":"S",
     "description":"Disorderly conduct","offense_date":"2023-11-20","disposition":null,
     "disposition_date":null,"is_lead_charge":false,"severity_rank":2,"is_felony":false},
    {"id":1008,"lead_id":107,"sequence_number":null,"statute":null,"grade":"M3",
     "description":"Unknown Charge","offense_date":null,"disposition":"Withdrawn",
     "disposition_date":"2024-01-05","is_lead_charge":false,"severity_rank":null,"is_felony":false}])"));
  // A charge without a statute.
  EXPECT_EQ(ok("get_lead_charges", {{"leadId", 108}}), json(R"([
    {"id":1007,"lead_id":108,"sequence_number":1,"statute":null,"grade":null,"description":"Unknown Charge",
     "offense_date":null,"disposition":null,"disposition_date":null,"is_lead_charge":false,
     "severity_rank":null,"is_felony":false}])"));
  Json felony = ok("get_lead_charges", {{"leadId", 101}});
  // Lead 101 has two charges: the first is flagged as a felony, the second is charge 1002.
  ASSERT_EQ(felony.size(), 2u);
  EXPECT_EQ(felony[0].at("is_felony"), true);
  EXPECT_EQ(felony[1].at("id"), 1002);

  // Newest first, the undated one before all.
  EXPECT_EQ(ok("get_lead_events", {{"leadId", 101}}), json(R"([
    {"id":3,"lead_id":101,"event_type":"Status Conference","event_date":"","event_time":"10:00",
     "location":null,"judge_name":null,"status":null},
    {"id":2,"lead_id":101,"event_type":"Formal Arraignment","event_date":"2024-05-02","event_time":"13:30",
     "location":"Courtroom A","judge_name":null,"status":"Scheduled"},
    {"id":1,"lead_id":101,"event_type":"Preliminary Hearing","event_date":"2024-04-01","event_time":"09:00",
     "location":"Courtroom A","judge_name":"Hon. Alice Brown III","status":"Completed"}])"));
  EXPECT_EQ(ok("get_docket_entries", {{"leadId", 101}}), json(R"([
    {"id":3,"lead_id":101,"filed_date":"","entry_text":"Undated note","filer":"Clerk","applies_to":null},
    {"id":2,"lead_id":101,"filed_date":"2024-03-12","entry_text":"","filer":null,"applies_to":null},
    {"id":1,"lead_id":101,"filed_date":"2024-03-10","entry_text":"Criminal complaint filed",
     "filer":"Adams Twp Police","applies_to":"John Smith"}])"));

  // A lead with no rows, an unknown id, and an id beyond 32 bits all give empty arrays rather than
  // errors.
  for (std::int64_t id : Ids{102, 999, 5000000000}) {
    EXPECT_EQ(ok("get_lead_charges", {{"leadId", id}}), Json::array()) << id;
    EXPECT_EQ(ok("get_lead_events", {{"leadId", id}}), Json::array()) << id;
    EXPECT_EQ(ok("get_docket_entries", {{"leadId", id}}), Json::array()) << id;
  }
}

TEST_F(LeadBrowsing, FilterOptionsListEveryLeadsValuesInByteOrder) {
  sign_in();
  // Lead 106 (pending) and 109 (no phase) count here; an empty court office does not.
  EXPECT_EQ(ok("get_filter_options"), json(R"({
    "counties":["","Adams","Berks","adams"],
    "case_types":["Civil","Criminal","Landlord/Tenant","Traffic","criminal"],
    "case_statuses":["","Active","Closed"],
    "charge_grades":["F","F3","M","M1","M2","M3","S","f1"],
    "statutes":[],"arresting_agencies":[],"townships":[],
    "courts":["MDJ-01-1-01","MDJ-01-1-02","MDJ-02-2-01","mdj-09-9-09"]})"));
}

TEST_F(LeadBrowsing, ContextualOptionsNarrowByTheFilterButNotByTheirOwnLists) {
  sign_in();
  // Runs the contextual-options command on a given filter and returns its payload.
  auto options = [&](const Json& filter) { return ok("get_contextual_filter_options", {{"filter", filter}}); };
  // Complete leads only: not 106's statute nor 109's agency and township; no empty values.
  EXPECT_EQ(options(Json::object()), json(R"({
    "statutes":[{"full_code":"18 § 2701","description":"Simple assault"},
                {"full_code":"18 § 3921","description":"Theft by unlawful taking"},
                {"full_code":"18 § 5503","description":"Disorderly conduct"},
                {"full_code":"75 § 3802","description":"DUI: general impairment"},
                {"full_code":"","description":null}],
    "arresting_agencies":["Adams Twp Police","State Police"],
    "townships":["Adams Twp","Cumru Twp","Gettysburg"]})"));

  const Json adams = {{"counties", {"Adams"}}};
  // The Adams filter narrows the agencies and townships, and all five statute entries remain.
  const Json in_adams = options(adams);
  EXPECT_EQ(in_adams.at("arresting_agencies"), Json({"Adams Twp Police", "State Police"}));
  EXPECT_EQ(in_adams.at("townships"), Json({"Adams Twp", "Gettysburg"}));
  EXPECT_EQ(in_adams.at("statutes").size(), 5u);

  Json own_lists = adams;
  own_lists["statutes"] = {"18 § 3921"};
  own_lists["arresting_agencies"] = {"Adams Twp Police"};
  own_lists["townships"] = {"Adams Twp"};
  own_lists["include_lead_ids"] = {101};
  // Lists that choose among these same options, and include_lead_ids, leave the options exactly as
  // the Adams filter alone gives them. The page, however, narrows to lead 101.
  EXPECT_EQ(options(own_lists), in_adams);
  EXPECT_EQ(ids_of(page({{"filter", own_lists}})), (Ids{101}));  // the lead list does narrow

  const Json only_101 = json(R"({
    "statutes":[{"full_code":"18 § 2701","description":"Simple assault"},
                {"full_code":"18 § 3921","description":"Theft by unlawful taking"}],
    "arresting_agencies":["Adams Twp Police"],"townships":["Adams Twp"]})");
  Json excluded = adams;
  excluded["exclude_lead_ids"] = {107};
  // Excluding 107 leaves Adams with only lead 101, whose two statutes, one agency and one township
  // make up only_101.
  EXPECT_EQ(options(excluded), only_101);
  // The next-hearing bounds read the latest dated hearing, as the lead list does.
  EXPECT_EQ(options({{"next_hearing_from", "2024-05-01"}}), only_101);
  EXPECT_EQ(ids_of(page({{"filter", {{"next_hearing_from", "2024-05-01"}}}})), (Ids{101}));
  // An upper bound of 2024-05-01 excludes 101. Only a Cumru Twp lead remains, and it has no
  // statutes or agencies.
  EXPECT_EQ(options({{"next_hearing_to", "2024-05-01"}}),
            json(R"({"statutes":[],"arresting_agencies":[],"townships":["Cumru Twp"]})"));
  // The quoted county text matches nothing, so all three lists are empty.
  EXPECT_EQ(options({{"counties", {"Adams' OR '1'='1"}}}),
            json(R"({"statutes":[],"arresting_agencies":[],"townships":[]})"));
}

// A lead's judges for the exports, read directly: the operation has no command.
TEST(JudgeNames, FullNamesOfTheListedJudgesOnlyAndOnce) {
  // No fixture: this test starts no harness and signs in nobody, and reads the leads database
  // directly.
  StartupDatabases databases;
  load_court_records(databases);
  leads::LeadsDatabase leads_db = connect_leads(databases);
  // Ids repeat (1 appears three times), and 999 and 5000000000 name no judge. The answer is a map
  // keyed by id, so each listed judge appears once and unknown ids are left out.
  auto names = leads_db.get_judge_names({1, 2, 3, 4, 5, 6, 7, 8, 1, 999, 5000000000, 1});
  ASSERT_TRUE(names) << names.error().text();
  const std::map<std::int64_t, std::string> expected = {
      {1, "Hon. Alice Marie Brown III"}, {2, "R White"},       {3, "Hon. Green"},
      {4, ""} /* no surname */,          {5, "Dana Black Sr."}, {6, "J.K. Rowling"},
      {7, "Solo"},                       {8, "Hon. Mary Ann T Lee Jr."},
  };
  EXPECT_EQ(*names, expected);
  // An empty id list succeeds and gives an empty map.
  auto none = leads_db.get_judge_names({});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
