// Synchronisation of the local gender file from a fresh application database: pages and
// their lines, overwriting without deleting, a repeated run, and a failure half-way that
// leaves the file as it was.
#include <gtest/gtest.h>

#include "gender/gender_database.hpp"
#include "support/fresh_app_database.hpp"
#include "support/temp_folder.hpp"

namespace {

// Each test gets its own application database and a local gender file in a new temporary folder,
// so ids and counts start from empty.
class GenderSync : public ::testing::Test {
 protected:
  void local_exec(const std::string& sql) {
    auto done = local.pool().run([&](gender::SqliteConnection& c) { c.database().exec(sql); });
    // ASSERT_TRUE inside this void helper ends only the helper when the statement fails; the
    // calling test carries on and is marked failed.
    ASSERT_TRUE(done) << done.error();
  }
  // Every local country and mapping, in key order, as one text.
  std::string local_contents() {
    return local.pool()
        .run([](gender::SqliteConnection& c) {
          std::string out;
          // Countries come first, then mappings, each in key order, so the text does not depend on
          // the order rows were written; this matters because fill_remote inserts its rows in
          // random order.
          SQLite::Statement countries(c.database(), "SELECT id || ':' || code FROM countries ORDER BY id");
          while (countries.executeStep()) out += countries.getColumn(0).getString() + "\n";
          // ifnull shows a mapping with no country as "-": in SQLite, || with NULL gives NULL, so
          // such a row would otherwise lose its text.
          SQLite::Statement mappings(c.database(),
                                     "SELECT name || ',' || gender || ',' || ifnull(country_id, '-') FROM "
                                     "gender_mappings ORDER BY name, country_id");
          while (mappings.executeStep()) out += mappings.getColumn(0).getString() + "\n";
          return out;
        })
        .value();
  }
  // `rows` mappings N000001.. under "US" and every third also under "CA", stored in random order.
  void fill_remote(int rows) {
    // On a fresh database these two inserts get ids 1 and 2, and the mappings below name those ids
    // directly. Each row i gets exactly one country: id 2 when i is a multiple of three, otherwise
    // id 1. Odd i gives M and even i gives F, so i = 3 gives N000003, M, 2 and i = 120000 gives
    // N120000, F, 2.
    remote.database.exec("INSERT INTO countries (code) VALUES ('US'), ('CA')");
    remote.database.exec(
        "INSERT INTO gender_mappings (name, gender, country_id) "
        "SELECT 'N' || lpad(i::text, 6, '0'), CASE WHEN i % 2 = 0 THEN 'F' ELSE 'M' END, "
        "CASE WHEN i % 3 = 0 THEN 2 ELSE 1 END FROM generate_series(1, $1) i ORDER BY random()",
        {rows});
  }
  struct Run {
    std::expected<std::uint64_t, std::string> result;
    std::string out;
  };
  Run sync() {
    ::testing::internal::CaptureStdout();
    auto result = local.sync_from_remote(remote.app);
    return {result, ::testing::internal::GetCapturedStdout()};
  }

  // Members are built in declaration order and destroyed in reverse. folder must come before
  // local, whose initialiser reads folder's path, and the file is closed before its folder is
  // removed.
  testing_support::FreshAppDatabase remote;
  testing_support::TempFolder folder;
  gender::GenderDatabase local = gender::GenderDatabase::open(folder.path()).value();
};

TEST_F(GenderSync, CopiesEveryRowInPagesAndASecondRunChangesNothing) {
  fill_remote(120000);
  const Run first = sync();
  ASSERT_TRUE(first.result) << first.result.error();
  EXPECT_EQ(*first.result, 120000u);
  // The expected output has a progress line after every 50,000 rows. With 120,000 rows that means
  // lines at 50,000 and 100,000, and the last 20,000 rows appear only in the total.
  EXPECT_EQ(first.out,
            "[GenderDatabase] Starting sync from remote Postgres...\n"
            "[GenderDatabase] Synced 2 countries\n"
            "[GenderDatabase] Synced 50000 rows...\n"
            "[GenderDatabase] Synced 100000 rows...\n"
            "[GenderDatabase] Sync complete. Total rows: 120000\n");
  EXPECT_EQ(local.get_stats(), 120000);
  const std::string after_first = local_contents();
  EXPECT_TRUE(after_first.starts_with("1:US\n2:CA\nN000001,M,1\nN000002,F,1\nN000003,M,2\n")) << after_first.substr(0, 80);
  EXPECT_TRUE(after_first.ends_with("N120000,F,2\n"));

  // The second run copies the same 120,000 rows yet leaves the text unchanged, so rows already
  // present are overwritten rather than added again.
  const Run second = sync();
  ASSERT_TRUE(second.result);
  EXPECT_EQ(*second.result, 120000u);
  EXPECT_EQ(local_contents(), after_first);
}

TEST_F(GenderSync, AFullPageIsFollowedByAnEmptyOne) {
  fill_remote(50000);
  const Run run = sync();
  ASSERT_TRUE(run.result) << run.result.error();
  EXPECT_EQ(*run.result, 50000u);
  // 50,000 rows fill exactly one page. The output goes straight from that page's progress line to
  // the completion line, so the empty page read after it adds no line.
  EXPECT_NE(run.out.find("Synced 50000 rows...\n[GenderDatabase] Sync complete. Total rows: 50000\n"), std::string::npos)
      << run.out;
}

TEST_F(GenderSync, OverwritesMatchingRowsAndKeepsLocalOnes) {
  // local: country 1 under another code, a prediction only stored here, a stale gender
  local_exec("INSERT INTO countries (id, code) VALUES (1, 'XX'), (7, 'DE')");
  local_exec("INSERT INTO gender_mappings VALUES ('ZOE', 'F', 7), ('ANNA', 'U', 1), ('OLD', 'M', 1)");
  remote.database.exec("INSERT INTO countries (code) VALUES ('US'), ('CA')");
  remote.database.exec("INSERT INTO gender_mappings VALUES ('ANNA', 'F', 1), ('Bo ', 'm', 2)");
  const Run run = sync();
  ASSERT_TRUE(run.result) << run.result.error();
  // The result counts the remote rows copied (two), not the five mappings the file holds
  // afterwards.
  EXPECT_EQ(*run.result, 2u);
  // values are copied exactly as stored; the local mappings under id 1 now belong to US
  EXPECT_EQ(local_contents(), "1:US\n2:CA\n7:DE\nANNA,F,1\nBo ,m,2\nOLD,M,1\nZOE,F,7\n");
}

TEST_F(GenderSync, EmptyTablesCopyNothing) {
  local_exec("INSERT INTO countries (id, code) VALUES (3, 'US')");
  const Run run = sync();
  ASSERT_TRUE(run.result);
  EXPECT_EQ(*run.result, 0u);
  EXPECT_EQ(run.out,
            "[GenderDatabase] Starting sync from remote Postgres...\n"
            "[GenderDatabase] Synced 0 countries\n"
            "[GenderDatabase] Sync complete. Total rows: 0\n");
  // With nothing on the remote side, no country and no mapping is copied, and the local country 3
  // is left as it was.
  EXPECT_EQ(local_contents(), "3:US\n");
}

TEST_F(GenderSync, AFailureOnTheSecondPageLeavesTheFileAsItWas) {
  local_exec("INSERT INTO countries (id, code) VALUES (1, 'XX')");
  // Both rows have to survive the failed run unchanged: the 'U' row the remote also holds, and the
  // one with no country.
  local_exec("INSERT INTO gender_mappings VALUES ('N000001', 'U', 1), ('KEEP', 'F', NULL)");
  const std::string before = local_contents();
  // The rows are inserted before the guard exists, so filling them does not advance the counter.
  // The renamed table and the view under the old name let the sync read its usual table while
  // every scanned row passes through read_guard.
  fill_remote(120000);
  // Every row read counts; the read after the first 120,000 (in the second page) fails.
  remote.database.exec_script(R"SQL(
    ALTER TABLE gender_mappings RENAME TO gender_mapping_rows;
    CREATE SEQUENCE rows_read;
    CREATE FUNCTION read_guard() RETURNS boolean LANGUAGE plpgsql VOLATILE AS $$
      BEGIN
        IF nextval('rows_read') > 120000 THEN RAISE EXCEPTION 'the second page is broken'; END IF;
        RETURN true;
      END $$;
    CREATE VIEW gender_mappings AS SELECT name, gender, country_id FROM gender_mapping_rows WHERE read_guard();
  )SQL");
  const Run run = sync();
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.result.error(), "the second page is broken") << run.out;
  // A progress line was printed, so part of the copy had been written when the error came. The
  // contents still match the snapshot, so the whole run is undone together.
  EXPECT_NE(run.out.find("Synced 50000 rows...\n"), std::string::npos) << run.out;
  EXPECT_EQ(local_contents(), before);
  // the file is free again: nothing holds its lock after the failure
  local_exec("INSERT INTO gender_mappings VALUES ('AFTER', 'M', 1)");
}

TEST_F(GenderSync, AValueThatDoesNotReadFailsTheRun) {
  remote.database.exec("INSERT INTO countries (code) VALUES ('US')");
  // Dropping NOT NULL lets a mapping with no gender in. The run fails on it, and the file ends
  // without even the US country, which the run's output shows is synced before the mappings.
  remote.database.exec("ALTER TABLE gender_mappings ALTER COLUMN gender DROP NOT NULL");
  remote.database.exec("INSERT INTO gender_mappings VALUES ('ANNA', NULL, 1)");
  const Run run = sync();
  ASSERT_FALSE(run.result);
  EXPECT_EQ(local_contents(), "");
}

}  // namespace
