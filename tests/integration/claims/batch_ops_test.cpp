// The batch statements of the claimed-lead store on a fresh application database: the read
// of a list of ids (other tenants' rows never, each row once, NULL flags as false, a NULL
// claim time failing the whole read, long lists in one statement) and the flag updates.
#include "claims/batch_ops.hpp"

#include <gtest/gtest.h>

#include <set>

#include "support/fresh_app_database.hpp"

namespace {

using Ids = std::vector<std::string>;

// Each test gets a fresh application database seeded with two tenants, one user each, and three
// claims: two of t-1, one of them with a double quote in its id, and o1 of t-2 on the same lead
// 101 and docket as c1.
class ClaimedLeadBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed leaves c1's validated and c"2's enriched NULL, which the reads below expect as
    // false; o1's flags are false, not NULL.
    sql.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm'), ('t-2', 'Other');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES"
        " ('u-1', 't-1', 'a@x', 'A', 'One', 'member'), ('u-2', 't-2', 'b@x', 'B', 'Two', 'member');"
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, notes, enriched,"
        " validated) VALUES"
        " ('c1', 't-1', 'u-1', 101, 'MJ-1', '2025-03-01T10:00:00+00:00', 'call', true, NULL),"
        " ('c\"2', 't-1', 'u-1', 102, 'MJ-2', '2025-03-02T10:00:00+00:00', NULL, NULL, true),"
        " ('o1', 't-2', 'u-2', 101, 'MJ-1', '2025-03-02T11:00:00+00:00', NULL, false, false)");
  }
  // Reads the ids as tenant (t-1 unless given) and gives the set of ids returned. A failed read is
  // reported and gives an empty set, and an id returned twice fails through the insert's second
  // flag.
  std::set<std::string> read_ids(const Ids& ids, const std::string& tenant = "t-1") {
    auto read = claims::get_claimed_leads_by_ids(app, tenant, ids);
    EXPECT_TRUE(read) << read.error().text();
    std::set<std::string> found;
    if (read)
      for (const auto& c : *read) EXPECT_TRUE(found.insert(c.id).second) << c.id << " came twice";
    return found;
  }

  testing_support::FreshAppDatabase fresh;
  testing_support::TestDatabase& sql = fresh.database;
  db::AppDatabase& app = fresh.app;
};

TEST_F(ClaimedLeadBatch, ReadsTheTenantsRowsOfTheListEachOnce) {
  // The repeated c1, t-2's o1 and the unknown nope all drop out, so only t-1's two rows remain, c1
  // once.
  EXPECT_EQ(read_ids({"c1", "c\"2", "c1", "o1", "nope"}), (std::set<std::string>{"c1", "c\"2"}));
  // Read as t-2, only o1 comes back although c1 is listed too.
  EXPECT_EQ(read_ids({"o1", "c1"}, "t-2"), (std::set<std::string>{"o1"}));
  // An empty list is a successful read with no rows.
  EXPECT_TRUE(read_ids({}).empty());

  auto read = claims::get_claimed_leads_by_ids(app, "t-1", {"c1", "c\"2"});
  ASSERT_TRUE(read);
  for (const auto& c : *read) {
    if (c.id == "c1") {
      const std::string text = core::to_text(c.to_json());
      // The prefix stops after enriched, so validated, which is NULL in the database, is checked
      // on the struct below.
      EXPECT_TRUE(text.starts_with(R"({"id":"c1","tenant_id":"t-1","user_id":"u-1","lead_id":101,"docket_number":"MJ-1",)"
                                   R"("claimed_at":"2025-03-01T10:00:00+00:00","notes":"call","enriched":true,)"))
          << text;
      EXPECT_FALSE(c.validated);  // NULL reads as false
    } else {
      // This is c"2, whose enriched was seeded NULL.
      EXPECT_FALSE(c.enriched);
      EXPECT_TRUE(c.validated);
    }
  }
}

TEST_F(ClaimedLeadBatch, ALongListIsOneStatementAndANullClaimTimeFailsTheWholeRead) {
  Ids many;
  for (int i = 0; i < 70000; ++i) many.push_back("x" + std::to_string(i));  // more than a statement's parameters
  many.push_back("c1");
  // Of the 70001 ids only c1 exists, so the set is exactly c1.
  EXPECT_EQ(read_ids(many), (std::set<std::string>{"c1"}));

  // Once c1 has no claim time the read fails as a whole rather than returning c"2 alone.
  sql.exec("UPDATE claimed_leads SET claimed_at = NULL WHERE id = 'c1'");
  auto read = claims::get_claimed_leads_by_ids(app, "t-1", {"c1", "c\"2"});
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().text().starts_with("Database error: ")) << read.error().text();
}

TEST_F(ClaimedLeadBatch, MarksOnlyTheTenantsListedRows) {
  auto connection = app.acquire();
  ASSERT_TRUE(connection);
  // t-1 marks its own c"2 and t-2's o1 enriched; only c"2 may change.
  for (const char* id : {"c\"2", "o1"}) ASSERT_TRUE(claims::mark_claimed_lead_enriched_on(**connection, "t-1", id));
  // t-2 marks its own o1 and t-1's c1 validated; only o1 may change.
  for (const char* id : {"o1", "c1"}) ASSERT_TRUE(claims::mark_claimed_lead_validated_on(**connection, "t-2", id));
  // Each row reads id:enriched,stamped/validated,stamped with '-' for NULL. c"2 went from NULL to
  // true with a stamp, but its seeded validated true has none. C collation puts the quote before
  // '1', so c"2 comes first.
  EXPECT_EQ(sql.scalar("SELECT string_agg(id || ':' || COALESCE(enriched::text, '-') || (enriched_at IS NOT NULL)::text"
                       " || '/' || COALESCE(validated::text, '-') || (validated_at IS NOT NULL)::text, ' ' ORDER BY id COLLATE \"C\")"
                       " FROM claimed_leads"),
            "c\"2:truetrue/truefalse c1:truefalse/-false o1:falsefalse/truetrue");
}

}  // namespace
