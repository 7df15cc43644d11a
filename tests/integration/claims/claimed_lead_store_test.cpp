// The claimed-lead store on a fresh application database: its filters against rows of
// known claim times, paging, the all-rows read, the marks, the claim inserts, and that no
// statement made for one tenant reads or changes another tenant's rows.
#include <gtest/gtest.h>

#include <set>

#include "claims/store.hpp"
#include "support/fresh_app_database.hpp"

namespace {

using claims::ClaimedLeadFilter;
using Ids = std::vector<std::string>;

// Fixture in which each test gets its own freshly created application database. SetUp gives
// tenants t-1 and t-2 claims, and leaves t-3 without claims so that tests can bulk-insert into it.
// The member order matters: `fresh` is declared first, so it is built before `sql` and `app` bind
// to references inside it.
class ClaimedLeadStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The claim times of c1 to c4 rise in that order, so newest-first reads give c4, c3, c2, c1.
    // The docket numbers differ only in case (ABC and abc) or hold `_` and `%`, for the search
    // cases. Each of c1, c2 and c3 sets exactly one of enriched, exported and validated, and c4
    // sets none.
    sql.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm'), ('t-2', 'Other'), ('t-3', 'Busy');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES"
        " ('u-1', 't-1', 'a@x', 'A', 'One', 'member'), ('u-2', 't-2', 'b@x', 'B', 'Two', 'member'),"
        " ('u-3', 't-3', 'c@x', 'C', 'Three', 'member');"
        // c1 late on 1 March UTC (evening west of UTC), c3 with a fraction of a second.
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, notes, enriched,"
        " exported, validated) VALUES"
        " ('c1', 't-1', 'u-1', 101, 'MJ-ABC-001', '2025-03-01T23:30:00+00:00', 'call back', true, false, false),"
        " ('c2', 't-1', 'u-1', 102, 'MJ-abc-002', '2025-03-02T00:10:00+00:00', NULL, false, true, false),"
        " ('c3', 't-1', 'u-1', 103, 'CP-51-CV-9', '2025-03-02T12:00:00.5+00:00', NULL, false, false, true),"
        " ('c4', 't-1', 'u-1', 104, 'MJ_X%Y', '2025-03-03T08:00:00+00:00', NULL, false, false, false),"
        // The other tenant holds the same lead and rows that every filter below would match.
        " ('o1', 't-2', 'u-2', 101, 'MJ-ABC-001', '2025-03-02T10:00:00+00:00', NULL, true, true, true),"
        " ('o2', 't-2', 'u-2', 105, 'MJ-abc-777', '2025-03-02T11:00:00+00:00', NULL, false, false, false)");
  }

  // The same filter through the page, the id list and the count, which must agree.
  Ids matching(const ClaimedLeadFilter& filter, const std::string& tenant = "t-1") {
    // No limit and no offset, so the page falls back to its default size, which is well above the
    // four rows seeded here.
    auto page = claims::get_claimed_leads_filtered(app, tenant, std::nullopt, std::nullopt, filter);
    auto ids = claims::get_claimed_lead_ids_filtered(app, tenant, filter);
    auto count = claims::get_claimed_leads_count_filtered(app, tenant, filter);
    // EXPECT rather than ASSERT, so a failed read is reported and the caller's comparison still
    // runs.
    EXPECT_TRUE(page && ids && count);
    // Returns a sentinel id that no expected list contains, so the case also fails at the caller
    // instead of dereferencing an empty result.
    if (!page || !ids || !count) return {"<failed>"};
    Ids from_page;
    for (const auto& c : *page) from_page.push_back(c.id);
    // The id list must come back in the same newest-first order as the page, not just hold the
    // same ids.
    EXPECT_EQ(from_page, *ids);
    // The count is a 64-bit integer while size() is unsigned, hence the cast. Any paging or
    // deduplication that differs between the count and the list shows up here.
    EXPECT_EQ(*count, static_cast<std::int64_t>(ids->size()));
    return *ids;
  }
  // Flattens one row into text, for example "t-1|false|-|false|-" for c2 before any mark.
  // PostgreSQL writes booleans as true/false when concatenated, and a NULL time becomes "-", so
  // one string comparison covers both flags and both times.
  std::string row(const std::string& id) {
    return sql.scalar(
        "SELECT tenant_id || '|' || enriched || '|' || COALESCE(enriched_at, '-') || '|' || validated || '|' ||"
        " COALESCE(validated_at, '-') FROM claimed_leads WHERE id = $1",
        {id});
  }

  testing_support::FreshAppDatabase fresh;
  testing_support::TestDatabase& sql = fresh.database;
  db::AppDatabase& app = fresh.app;
};

TEST_F(ClaimedLeadStore, FiltersSelectTheTenantsRowsNewestFirst) {
  using L = std::vector<std::int64_t>;
  // Worked cases. The date 2025-03-02 keeps c2 (00:10) and c3 (12:00) but not c1 (23:30 on 1
  // March), so dates are UTC days. "MJ_" keeps c1, c2 and c4 but not c3. The combined case drops
  // c1 by its enriched flag, its date and its lead id, and drops c3 by the search, leaving c4 and
  // c2. A present but empty lead-id list matches nothing, unlike an absent one.
  struct Case {
    const char* what;
    ClaimedLeadFilter filter;
    Ids expected;
  } cases[] = {
      {"no filter", {}, {"c4", "c3", "c2", "c1"}},
      {"one UTC date, both ends", {.claimed_from = "2025-03-02", .claimed_to = "2025-03-02"}, {"c3", "c2"}},
      {"from only", {.claimed_from = "2025-03-03"}, {"c4"}},
      {"to only", {.claimed_to = "2025-03-01"}, {"c1"}},
      {"empty from matches all", {.claimed_from = ""}, {"c4", "c3", "c2", "c1"}},
      {"empty to matches none", {.claimed_to = ""}, {}},
      {"search in any case", {.search = "abc"}, {"c2", "c1"}},
      {"search in the middle", {.search = "-CV-"}, {"c3"}},
      {"empty search matches all", {.search = ""}, {"c4", "c3", "c2", "c1"}},
      {"underscore is a wildcard", {.search = "MJ_"}, {"c4", "c2", "c1"}},
      {"percent is a wildcard", {.search = "X%"}, {"c4"}},
      {"not enriched", {.enriched = false}, {"c4", "c3", "c2"}},
      {"enriched", {.enriched = true}, {"c1"}},
      {"exported", {.exported = true}, {"c2"}},
      {"not validated", {.validated = false}, {"c4", "c2", "c1"}},
      {"lead ids, unknown and repeated", {.lead_ids = L{101, 999, 101, 103}}, {"c3", "c1"}},
      {"lead ids of the other tenant only", {.lead_ids = L{105}}, {}},
      {"empty lead ids", {.lead_ids = L{}}, {}},
      {"everything at once",
       {.enriched = false, .claimed_from = "2025-03-02", .search = "mj", .lead_ids = L{102, 103, 104}},
       {"c4", "c2"}},
  };
  // The case name is attached to each failure, so a mismatch identifies its row of the table.
  for (const auto& c : cases) EXPECT_EQ(matching(c.filter), c.expected) << c.what;

  // Tenant t-2 on its own: o2 (11:00) comes before o1 (10:00), and no t-1 row appears.
  EXPECT_EQ(matching({}, "t-2"), (Ids{"o2", "o1"}));
  // Both t-2 rows satisfy this filter, and the result still holds only t-2's ids.
  EXPECT_EQ(matching({.claimed_to = "2025-03-02", .search = "abc"}, "t-2"), (Ids{"o2", "o1"}));
  // An unknown tenant is not an error. All three reads succeed and agree on nothing.
  EXPECT_EQ(matching({}, "t-none"), Ids{});
}

TEST_F(ClaimedLeadStore, PageReadsEveryColumnAndHonoursLimitAndOffset) {
  // Offset 1 skips the newest row c4, and limit 2 then takes c3 and c2.
  auto page = claims::get_claimed_leads_filtered(app, "t-1", 2, 1, {}).value();
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].id, "c3");
  EXPECT_EQ(page[1].id, "c2");

  // Offset 3 lands on the oldest row, c1. The expected model sets only the seeded columns and
  // leaves the rest at their defaults, so comparing the JSON forms checks that every column is
  // read into the right field.
  auto first = claims::get_claimed_leads_filtered(app, "t-1", 1, 3, {}).value().at(0);
  const models::ClaimedLead c1{.id = "c1", .tenant_id = "t-1", .user_id = "u-1", .lead_id = 101,
                               .docket_number = "MJ-ABC-001", .claimed_at = "2025-03-01T23:30:00+00:00",
                               .notes = "call back", .enriched = true};
  EXPECT_EQ(first.to_json(), c1.to_json());
  // Limit zero is accepted and yields an empty page.
  EXPECT_TRUE(claims::get_claimed_leads_filtered(app, "t-1", 0, std::nullopt, {}).value().empty());
  // An offset equal to the row count yields an empty page, not an error.
  EXPECT_TRUE(claims::get_claimed_leads_filtered(app, "t-1", std::nullopt, 4, {}).value().empty());
  // A negative limit reaches the database, and the failure comes back as an error value rather
  // than an exception.
  auto negative = claims::get_claimed_leads_filtered(app, "t-1", -1, std::nullopt, {});
  ASSERT_FALSE(negative);
  EXPECT_TRUE(negative.error().text().starts_with("Database error: ")) << negative.error().text();

  // 101 claims: the page without a limit holds the newest 100.
  sql.exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)"
      " SELECT 'b' || i, 't-3', 'u-3', i, 'D-' || i, '2025-01-01T00:00:' || lpad(i::text, 3, '0') || '+00:00'"
      " FROM generate_series(1, 101) AS i");
  // Row bN has N in its seconds field, so b101 is the newest. Without a limit the page takes b101
  // down to b2 and leaves out b1, the 101st row.
  auto hundred = claims::get_claimed_leads_filtered(app, "t-3", std::nullopt, std::nullopt, {}).value();
  ASSERT_EQ(hundred.size(), 100u);
  EXPECT_EQ(hundred.front().id, "b101");
  EXPECT_EQ(hundred.back().id, "b2");
  // The count ignores the default page size and reports all 101 rows.
  EXPECT_EQ(claims::get_claimed_leads_count_filtered(app, "t-3", {}).value(), 101);
}

TEST_F(ClaimedLeadStore, AllRowsAreReadAcrossPagesEachOnce) {
  // More than one page, with many rows sharing a claim time.
  const int rows = claims::kAllPageSize + 7;
  // Spans two pages of the all-rows read. The claim time cycles through three dates (i % 3 + 1),
  // so about a third of the rows share each time, including rows that sit on the page boundary.
  sql.exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)"
      " SELECT 'x' || i, 't-3', 'u-3', i, 'D-' || i, '2025-01-0' || (i % 3 + 1) || 'T00:00:00+00:00'"
      " FROM generate_series(1, $1::int) AS i",
      {rows});
  auto all = claims::get_all_claimed_leads(app, "t-3").value();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(rows));
  // The size check above and the distinct-id count here together show that no row was read twice
  // and none was skipped across the page break, despite the tied claim times.
  std::set<std::string> distinct;
  for (const auto& c : all) distinct.insert(c.id);
  EXPECT_EQ(distinct.size(), all.size());
  // Order is non-increasing rather than strict, because of the ties.
  for (std::size_t i = 1; i < all.size(); ++i) ASSERT_GE(all[i - 1].claimed_at, all[i].claimed_at) << i;

  // A tenant smaller than one page still comes back whole and newest first.
  auto few = claims::get_all_claimed_leads(app, "t-1").value();
  ASSERT_EQ(few.size(), 4u);
  EXPECT_EQ(few.front().id, "c4");
  EXPECT_TRUE(claims::get_all_claimed_leads(app, "t-none").value().empty());
}

TEST_F(ClaimedLeadStore, LeadIdsTotalsAndReadsByIdStayInTheirTenant) {
  // The set comparison ignores order, and the size check below rules out duplicate lead ids.
  auto lead_ids = claims::get_claimed_lead_ids(app, "t-1").value();
  EXPECT_EQ(std::set<std::int64_t>(lead_ids.begin(), lead_ids.end()), (std::set<std::int64_t>{101, 102, 103, 104}));
  EXPECT_EQ(lead_ids.size(), 4u);
  // Each tenant's total counts only its own rows: 4 for t-1, 2 for t-2, and 0 for an unknown
  // tenant.
  EXPECT_EQ(claims::get_claimed_leads_total(app, "t-1").value(), 4);
  EXPECT_EQ(claims::get_claimed_leads_total(app, "t-2").value(), 2);
  EXPECT_EQ(claims::get_claimed_leads_total(app, "t-none").value(), 0);
  EXPECT_TRUE(claims::get_claimed_lead_ids(app, "t-none").value().empty());

  // The result is an expected holding an optional: the outer value is the database outcome, the
  // inner one is whether the row was found.
  auto c4 = claims::get_claimed_lead_by_id(app, "t-1", "c4").value();
  ASSERT_TRUE(c4);
  // The wildcard characters come back verbatim in the docket number.
  EXPECT_EQ(c4->docket_number, "MJ_X%Y");
  // A NULL note reads as an empty optional.
  EXPECT_FALSE(c4->notes);
  // Asked under another tenant, the lookup finds nothing; it does not fail.
  EXPECT_FALSE(claims::get_claimed_lead_by_id(app, "t-2", "c4").value());  // another tenant's
  // 104 is the lead id of c4, not its claim id, so the lookup misses.
  EXPECT_FALSE(claims::get_claimed_lead_by_id(app, "t-1", "104").value());  // a court-record id

  // NULL flags read false; a NULL in a required column fails the read.
  sql.exec("INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched, hired)"
           " VALUES ('f1', 't-3', 'u-3', 2, 'D', '2025-01-01', NULL, NULL)");
  // f1 has NULL in both enriched and hired, and both read back as false.
  auto f1 = claims::get_claimed_lead_by_id(app, "t-3", "f1").value();
  ASSERT_TRUE(f1);
  EXPECT_FALSE(f1->enriched);
  EXPECT_FALSE(f1->hired);
  // n1 has a NULL claim time.
  sql.exec("INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)"
           " VALUES ('n1', 't-3', 'u-3', 1, 'D', NULL)");
  // Reading a row with a NULL claim time fails the whole read with a database error.
  auto broken = claims::get_claimed_lead_by_id(app, "t-3", "n1");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().text().starts_with("Database error: "));
  // The filtered page fails as well, because n1 is among t-3's rows. A single bad row fails the
  // entire page read.
  EXPECT_FALSE(claims::get_claimed_leads_filtered(app, "t-3", std::nullopt, std::nullopt, {}));
}

TEST_F(ClaimedLeadStore, MarksSetFlagAndTimeOnlyForTheTenantsOwnRow) {
  // Snapshot of c2 taken before any mark.
  const std::string before = row("c2");
  // A mark under the wrong tenant, or for an id that does not exist, still reports success; it
  // just updates no row.
  ASSERT_TRUE(claims::mark_claimed_lead_enriched(app, "t-2", "c2"));   // another tenant: nothing
  ASSERT_TRUE(claims::mark_claimed_lead_validated(app, "t-2", "c2"));
  ASSERT_TRUE(claims::mark_claimed_lead_enriched(app, "t-1", "nope"));  // no such row: nothing, no error
  EXPECT_EQ(row("c2"), before);
  // None of the three calls above set a time on any row.
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM claimed_leads WHERE enriched_at IS NOT NULL OR validated_at IS NOT NULL"),
            "0");

  // This call has the right tenant and the right id, so it does update c2.
  ASSERT_TRUE(claims::mark_claimed_lead_enriched(app, "t-1", "c2"));
  const std::string first = sql.scalar("SELECT enriched_at FROM claimed_leads WHERE id = 'c2'");
  // The mark time is stored in UTC with an explicit +00:00 offset.
  EXPECT_TRUE(first.ends_with("+00:00")) << first;
  EXPECT_TRUE(row("c2").starts_with("t-1|true|")) << row("c2");
  // Marking again is allowed. The time must compare strictly later, so it is rewritten rather than
  // kept.
  ASSERT_TRUE(claims::mark_claimed_lead_enriched(app, "t-1", "c2"));
  EXPECT_GT(sql.scalar("SELECT enriched_at FROM claimed_leads WHERE id = 'c2'"), first);  // replaced, still set

  // c1 was seeded enriched with no enriched_at, so after this mark its row reads
  // "t-1|true|-|true|20…". The search for "|true|20" confirms that the validated time was written.
  ASSERT_TRUE(claims::mark_claimed_lead_validated(app, "t-1", "c1"));
  EXPECT_EQ(row("c1").substr(0, 9), "t-1|true|");
  EXPECT_NE(row("c1").find("|true|20"), std::string::npos) << row("c1");
  // o1's "true" comes from its seed values. The next line checks that no mark time reached t-2.
  EXPECT_EQ(row("o1").substr(0, 9), "t-2|true|");  // the other tenant's claim of lead 101 untouched
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM claimed_leads WHERE tenant_id = 't-2' AND enriched_at IS NOT NULL"), "0");
}

TEST_F(ClaimedLeadStore, ClaimsInsertEachNewLeadOnceAndKeepEarlierClaims) {
  // 101 is already claimed by t-1, 200 appears twice, and 201 is new.
  const std::vector<claims::LeadDocketPair> pairs = {{101, "MJ-ABC-001"}, {200, "MJ-200"}, {200, "MJ-200"},
                                                     {201, "MJ-201"}};
  // Only 200 and 201 are inserted, once each and in input order.
  auto inserted = claims::claim_leads(app, "t-1", "u-1", pairs).value();
  ASSERT_EQ(inserted.size(), 2u);  // 101 was held already; 200 once
  EXPECT_EQ(inserted[0].lead_id, 200);
  EXPECT_EQ(inserted[1].lead_id, 201);
  // Each inserted claim gets its own id, 36 characters long.
  EXPECT_NE(inserted[0].id, inserted[1].id);
  EXPECT_EQ(inserted[0].id.size(), 36u);
  // What claim_leads returns must equal what a later read finds in the database.
  for (const auto& c : inserted) {
    auto stored = claims::get_claimed_lead_by_id(app, "t-1", c.id).value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->to_json(), c.to_json());
  }
  // The earlier claim of lead 101 keeps its original claim time and user.
  EXPECT_EQ(sql.scalar("SELECT claimed_at || user_id FROM claimed_leads WHERE id = 'c1'"),
            "2025-03-01T23:30:00+00:00u-1");

  // Another tenant claims the same leads anew; an empty list does nothing.
  EXPECT_EQ(claims::claim_leads(app, "t-2", "u-2", pairs).value().size(), 2u);  // 101 held by t-2 too
  // An empty list inserts nothing and is not an error.
  EXPECT_TRUE(claims::claim_leads(app, "t-1", "u-1", {}).value().empty());
  // The same pairs a second time insert nothing, because t-1 now holds every lead in them.
  EXPECT_TRUE(claims::claim_leads(app, "t-1", "u-1", pairs).value().empty());
  // Lead 200 is held once by t-1 and once by t-2.
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM claimed_leads WHERE lead_id = 200"), "2");

  // A rejected row fails the operation.
  auto failed = claims::claim_leads(app, "t-1", "u-unknown", {{300, "A"}});
  // The user id exists in no users row, so the insert is rejected and the whole call returns an
  // error.
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text().starts_with("Database error: ")) << failed.error().text();

  // Collecting pairs keeps duplicates, negative ids and input order. Removing duplicates is left
  // to claim_leads.
  const std::vector<models::Lead> leads = {{.id = 5, .docket_number = "A"}, {.id = 5, .docket_number = "A"},
                                           {.id = -2, .docket_number = "B"}};
  EXPECT_EQ(claims::collect_lead_docket_pairs(leads),
            (std::vector<claims::LeadDocketPair>{{5, "A"}, {5, "A"}, {-2, "B"}}));
}

}  // namespace
