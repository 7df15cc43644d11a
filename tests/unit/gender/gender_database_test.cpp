/*
 * Checks that GenderDatabase::open creates gender.db inside the given folder with a fixed schema,
 * keeps an existing file's rows, and passes the SQLite driver's message through when it fails.
 * get_stats is read as the row count of gender_mappings. Writes go through pool().run, which hands
 * a connection to a callable and returns either its result or an error string. The last test
 * drives SqlitePool directly: with one connection, a second caller waits up to acquire_timeout and
 * then gets an error.
 */
#include "gender/gender_database.hpp"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <future>
#include <map>

#include "support/temp_folder.hpp"

namespace {

using gender::GenderDatabase;

// Maps each schema object, keyed by its type and name, to its CREATE text, so the comparison does
// not depend on the order SQLite lists them in.
std::map<std::string, std::string> schema_objects(const std::filesystem::path& file) {
  SQLite::Database db(file.string());
  // Indexes that SQLite makes for UNIQUE and PRIMARY KEY constraints have no SQL text, so coalesce
  // turns that NULL into an empty string.
  SQLite::Statement query(db, "SELECT type || ' ' || name, coalesce(sql, '') FROM sqlite_master");
  std::map<std::string, std::string> objects;
  while (query.executeStep()) objects[query.getColumn(0).getString()] = query.getColumn(1).getString();
  return objects;
}

TEST(GenderDatabase, ANewFileGetsExactlyTheTablesAndTheIndex) {
  testing_support::TempFolder folder;
  auto db = GenderDatabase::open(folder.path());
  ASSERT_TRUE(db) << db.error().text();
  // A fresh database holds no mappings.
  EXPECT_EQ(db->get_stats(), 0);

  // SQLite keeps each statement's text (without "IF NOT EXISTS")
  const std::map<std::string, std::string> expected = {
      {"table countries",
       "CREATE TABLE countries (\n"
       "                id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
       "                code TEXT UNIQUE NOT NULL\n"
       "            )"},
      {"table gender_mappings",
       "CREATE TABLE gender_mappings (\n"
       "                name TEXT NOT NULL,\n"
       "                gender TEXT NOT NULL,\n"
       "                country_id INTEGER REFERENCES countries(id),\n"
       "                PRIMARY KEY (name, country_id)\n"
       "            )"},
      {"index idx_gender_mappings_name", "CREATE INDEX idx_gender_mappings_name ON gender_mappings(name)"},
      {"table sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
      {"index sqlite_autoindex_countries_1", ""},
      {"index sqlite_autoindex_gender_mappings_1", ""},
  };
  // Besides the three declared objects, AUTOINCREMENT adds sqlite_sequence, and the UNIQUE code
  // and the composite key each add an automatic index, six entries in all.
  EXPECT_EQ(schema_objects(folder.path() / "gender.db"), expected);
}

TEST(GenderDatabase, CountsEveryMappingAndEnforcesForeignKeys) {
  testing_support::TempFolder folder;
  {
    auto db = GenderDatabase::open(folder.path()).value();
    auto filled = db.pool().run([](gender::SqliteConnection& c) {
      auto& d = c.database();
      d.exec("INSERT INTO countries (code) VALUES ('US'), ('CA')");
      d.exec("INSERT INTO gender_mappings VALUES ('ana', 'F', 1), ('ana', 'F', 2)");  // one name, two countries
      d.exec("INSERT INTO gender_mappings VALUES ('kim', 'U', NULL), ('kim', 'U', NULL)");  // NULLs stay apart
    });
    ASSERT_TRUE(filled) << filled.error();
    // Rows are counted, not names: two rows for ana and two for kim give 4.
    EXPECT_EQ(db.get_stats(), 4);
    auto orphan = db.pool().run([](gender::SqliteConnection& c) {
      c.database().exec("INSERT INTO gender_mappings VALUES ('bo', 'M', 99)");
    });
    ASSERT_FALSE(orphan);
    // The error string is the driver's message unchanged.
    EXPECT_EQ(orphan.error(), "FOREIGN KEY constraint failed");
  }
  // a later start changes nothing
  auto reopened = GenderDatabase::open(folder.path());
  ASSERT_TRUE(reopened);
  // Opening again neither drops nor duplicates rows.
  EXPECT_EQ(reopened->get_stats(), 4);
}

TEST(GenderDatabase, OpeningFailuresCarryTheDriversCause) {
  testing_support::TempFolder folder;
  // SQLite does not create missing folders, so opening a file inside one fails.
  auto missing = GenderDatabase::open(folder.path() / "no-such-folder");
  ASSERT_FALSE(missing);
  // A connection failure puts a fixed prefix before the driver's cause.
  EXPECT_EQ(missing.error().text(), "Failed to connect to local gender database: unable to open database file");

  // a table of that name without a `name` column: the index statement fails alone
  {
    SQLite::Database db((folder.path() / "gender.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE gender_mappings (first TEXT)");
  }
  auto broken = GenderDatabase::open(folder.path());
  ASSERT_FALSE(broken);
  // A failed schema statement reports the driver's text alone, with no prefix.
  EXPECT_EQ(broken.error().text(), "no such column: name");
  // The countries table made before the failing index statement stays in the file, so the schema
  // steps are not undone together.
  EXPECT_TRUE(schema_objects(folder.path() / "gender.db").contains("table countries"));
}

TEST(SqlitePool, WaitsInOrderAndGivesUpAfterItsTimeout) {
  testing_support::TempFolder folder;
  auto pool = gender::SqlitePool::open({.file = folder.path() / "p.db",
                                        .max_connections = 1,
                                        .acquire_timeout = std::chrono::milliseconds(200)})
                  .value();
  // holding tells the test that the only connection is taken; release lets the holder give it
  // back.
  std::promise<void> holding, release;
  auto holder = std::async(std::launch::async, [&] {
    return pool->run([&](gender::SqliteConnection&) {
      holding.set_value();
      release.get_future().wait();
    });
  });
  // Waiting here ensures the holder has the connection before the second run starts, so that run
  // has to wait.
  holding.get_future().wait();
  // With max_connections 1, this run waits out the 200 ms acquire_timeout and then fails.
  auto starved = pool->run([](gender::SqliteConnection&) { return 1; });
  ASSERT_FALSE(starved);
  EXPECT_EQ(starved.error(), "timed out waiting for a free database connection");
  release.set_value();
  // Once released, the holder's run succeeds and its connection returns to the pool, so the next
  // run gets it and reads back 7.
  EXPECT_TRUE(holder.get());
  EXPECT_EQ(pool->run([](gender::SqliteConnection& c) { return c.database().execAndGet("SELECT 7").getInt(); }), 7);
}

}  // namespace
