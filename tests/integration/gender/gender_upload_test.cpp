// The gender list import into a fresh application database: batches, commits and progress
// events, the normalisation and duplicate rules, files that do not read, a failure part-way,
// and the command's access rules with the synchronisation after it, through the harness.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "command/app_handle.hpp"
#include "gender/upload.hpp"
#include "support/fresh_app_database.hpp"
#include "support/signed_in_harness.hpp"
#include "support/temp_folder.hpp"

namespace {

using core::Json;

// Records every emitted event and its payload, in call order. The lock serialises emit calls; the
// tests read events only after the upload has returned.
class RecordingHandle : public app::AppHandle {
 public:
  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events.push_back(Json{{"event", std::string(event)}, {"payload", payload}});
  }
  std::vector<Json> events;

 private:
  std::mutex mutex_;
};

// "name,country,gender" and `rows` distinct rows NAME1..; every fifth one under CA.
std::string numbered_rows(int rows, const std::string& line_end = "\n") {
  std::string out = "name,country,gender" + line_end;
  for (int i = 1; i <= rows; ++i)
    out += "Name" + std::to_string(i) + "," + (i % 5 == 0 ? "ca" : "us") + "," + (i % 2 ? "m" : "f") + line_end;
  return out;
}

class GenderUpload : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& contents) {
    // The counter gives each written list its own file name, so a later upload never overwrites an
    // earlier list. Binary mode writes "\r\n" endings exactly as given.
    const auto file = folder.path() / ("list" + std::to_string(++files) + ".csv");
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }
  struct Run {
    std::expected<std::string, std::string> result;
    std::string out;
  };
  Run upload(const std::string& contents) {
    const auto file = write(contents);
    ::testing::internal::CaptureStdout();
    // The handle is passed in so the upload's progress events land in handle.events. Stdout is
    // captured only around this call.
    auto result = gender::upload_to_postgres(remote.app, file, &handle);
    return {result, ::testing::internal::GetCapturedStdout()};
  }
  std::string count(const std::string& table) { return remote.database.scalar("SELECT COUNT(*) FROM " + table); }
  std::string codes() { return remote.database.scalar("SELECT string_agg(code, ',' ORDER BY code) FROM countries"); }
  // name:gender:code of every mapping, in order.
  std::string mappings() {
    return remote.database.scalar(
        "SELECT string_agg(g.name || ':' || g.gender || ':' || c.code, ' ' ORDER BY g.name, c.code) "
        "FROM gender_mappings g JOIN countries c ON c.id = g.country_id");
  }
  std::vector<Json> progress() { return handle.events; }

  testing_support::FreshAppDatabase remote;
  testing_support::TempFolder folder;
  RecordingHandle handle;
  int files = 0;
};

TEST_F(GenderUpload, SendsRowsInBatchesAndReportsEveryCommit) {
  struct Case {
    int rows;
    std::vector<Json> events;
  };
  // Each listed number is a payload of a progress event, one per 2,000 rows committed. 150 rows
  // commit with no event. 2,050 rows give one event, and their last 50 rows commit silently. 4,100
  // rows give events at 2,000 and 4,000.
  const std::vector<Case> cases = {
      {0, {}},
      {150, {}},
      {2000, {2000}},
      {2050, {2000}},
      {4100, {2000, 4000}},
  };
  for (const auto& c : cases) {
    // Only the mappings are cleared between cases, so the countries build up across cases, and the
    // final check sees CA and US once each.
    remote.database.exec("DELETE FROM gender_mappings");
    handle.events.clear();
    // Only the 2,050-row list uses "\r\n" line endings, to show that they change neither the count
    // nor the events.
    const Run run = upload(numbered_rows(c.rows, c.rows == 2050 ? "\r\n" : "\n"));
    ASSERT_TRUE(run.result) << run.result.error();
    EXPECT_EQ(*run.result, "Successfully uploaded " + std::to_string(c.rows) + " gender mappings");
    EXPECT_EQ(count("gender_mappings"), std::to_string(c.rows)) << c.rows;
    std::vector<Json> expected_events;
    std::string expected_out = "[GenderDev] Starting streaming upload to Postgres...\n";
    for (const auto& n : c.events) {
      expected_events.push_back(Json{{"event", "gender:upload-progress"}, {"payload", n}});
      expected_out += "[GenderDev] Uploaded " + n.dump() + " mappings...\n";
    }
    EXPECT_EQ(progress(), expected_events) << c.rows;
    EXPECT_EQ(run.out, expected_out) << c.rows;
  }
  EXPECT_EQ(codes(), "CA,US");
  EXPECT_EQ(remote.database.scalar("SELECT gender FROM gender_mappings WHERE name = 'NAME10'"), "F");
}

// Columns are taken by position, and the header's names and extra columns are ignored. The count
// of 4 is the first anna row, the anna/m row, the quoted Smith row and the straße row. The exact
// repeat and the rows missing a name, gender or code are not counted.
TEST_F(GenderUpload, NormalisesAndSkipsAsTheRulesSay) {
  const Run run = upload(
      "first,code,gender,notes\n"
      "  anna , us ,\tf ,extra column\n"
      "ANNA,US,F,the same row again: skipped\n"
      "anna,us,m,another gender: sent and the table keeps F\n"
      "\"Smith, \"\"Jo\"\"\",us,f,quoted\n"
      ",de,m,no name: DE is registered all the same\n"
      "bo,se,,no gender\n"
      "stra\xc3\x9f" "e,at,x,any gender text is kept\n"
      "kim,,f,no code\n");
  ASSERT_TRUE(run.result) << run.result.error();
  EXPECT_EQ(*run.result, "Successfully uploaded 4 gender mappings");
  EXPECT_EQ(codes(), "AT,DE,SE,US");
  // Name, code and gender are trimmed and upper-cased, and ß becomes SS. A quoted field keeps its
  // comma, and a doubled quote reads as one quote. The anna/m row was sent, but the stored ANNA
  // keeps F.
  EXPECT_EQ(mappings(), "ANNA:F:US SMITH, \"JO\":F:US STRASSE:X:AT");
}

TEST_F(GenderUpload, ExistingRowsAndCountriesStayAsTheyWere) {
  remote.database.exec("INSERT INTO countries (code) VALUES ('FR'), ('US')");
  remote.database.exec("INSERT INTO gender_mappings VALUES ('ANNA', 'M', 2)");
  const Run run = upload("n,c,g\nanna,us,f\nluc,fr,m\n");
  ASSERT_TRUE(run.result) << run.result.error();
  // US keeps id 2 and ANNA keeps M. The row that met the existing mapping is still counted as
  // uploaded.
  EXPECT_EQ(*run.result, "Successfully uploaded 2 gender mappings");  // the ignored row counts
  EXPECT_EQ(remote.database.scalar("SELECT id FROM countries WHERE code = 'US'"), "2");
  EXPECT_EQ(mappings(), "ANNA:M:US LUC:M:FR");
}

TEST_F(GenderUpload, TheDuplicateWindowClosesEveryTenThousandRows) {
  std::string contents = numbered_rows(10000);
  contents += "name1,us,m\n";  // the first row again, after the window was emptied
  const Run run = upload(contents);
  ASSERT_TRUE(run.result) << run.result.error();
  // The repeated first row falls after the 10,000-row window has been emptied, so it is sent and
  // counted (10,001). The table's existing NAME1 row keeps the total at 10,000. Commits at 2,000
  // through 10,000 give the five events.
  EXPECT_EQ(*run.result, "Successfully uploaded 10001 gender mappings");
  EXPECT_EQ(count("gender_mappings"), "10000");
  EXPECT_EQ(progress().size(), 5u);
}

TEST_F(GenderUpload, AFileThatDoesNotReadWritesNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {numbered_rows(3000) + "late,us\n", "CSV error: record 3002 has 2 fields, but the header has 3"},
      {"n,c,g\nanna,us,f\nbad,\xff,m\n", "CSV error: record 3 is not valid UTF-8"},
  };
  for (const auto& [contents, error] : cases) {
    const Run run = upload(contents);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), error);
  }
  // Neither table holds anything, even though the first list has 3,000 good rows before its bad
  // record, which is past the first 2,000-row commit point.
  EXPECT_EQ(count("countries"), "0");
  EXPECT_EQ(count("gender_mappings"), "0");

  // A list with no gender column still succeeds: no mapping is sent, but the country codes are
  // registered.
  const Run two_columns = upload("name,country\nanna,us\nbo,ca\n");
  ASSERT_TRUE(two_columns.result);
  EXPECT_EQ(*two_columns.result, "Successfully uploaded 0 gender mappings");
  EXPECT_EQ(codes(), "CA,US");

  auto missing = gender::upload_to_postgres(remote.app, folder.path() / "none.csv", &handle);
  ASSERT_FALSE(missing);
  // For a missing file the error is the system's message, unchanged.
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST_F(GenderUpload, ADatabaseFailureKeepsTheCommittedRows) {
  remote.database.exec_script(R"SQL(
    CREATE FUNCTION refuse_fail() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN
        IF NEW.name = 'NAME4150' THEN RAISE EXCEPTION 'the server refused row %', NEW.name; END IF;
        RETURN NEW;
      END $$;
    CREATE TRIGGER refuse_fail BEFORE INSERT ON gender_mappings FOR EACH ROW EXECUTE FUNCTION refuse_fail();
  )SQL");
  const Run run = upload(numbered_rows(5000));
  ASSERT_FALSE(run.result);
  // NAME4150 lies in the third batch, so the two batches committed at 2,000 and 4,000 stay, along
  // with their two events. The error is the server's exception text.
  EXPECT_EQ(run.result.error(), "the server refused row NAME4150");
  EXPECT_EQ(count("gender_mappings"), "4000");
  EXPECT_EQ(codes(), "CA,US");
  EXPECT_EQ(progress().size(), 2u);
}

class GenderCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The developer list is set before the harness is created and removed in TearDown, so the
    // command's access check reads this value.
    ZZ_REQUIRE_IDP();
    ::setenv("DEVELOPER_EMAILS", "someone@example.com, Owner@Example.com", 1);
    signed_in = std::make_unique<testing_support::SignedInHarness>();
  }
  void TearDown() override { ::unsetenv("DEVELOPER_EMAILS"); }

  testing_support::TempFolder folder;
  std::unique_ptr<testing_support::SignedInHarness> signed_in;
};

TEST_F(GenderCommands, ADeveloperImportsAndASignedInUserSynchronises) {
  const auto file = folder.path() / "names.csv";
  std::ofstream(file, std::ios::binary) << numbered_rows(2050);
  // The harness's initial account passes the developer check here. The progress event comes back
  // through the harness with the same 2,000 payload.
  EXPECT_EQ(signed_in->ok("dev_upload_gender_csv", {{"csvPath", file.string()}}),
            "Successfully uploaded 2050 gender mappings");
  const auto events = signed_in->harness->wait_events("gender:upload-progress", 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["payload"], 2000);
  // Through the command, a missing file gives the command's own text rather than the system
  // message that upload_to_postgres returns.
  EXPECT_EQ(signed_in->err("dev_upload_gender_csv", {{"csvPath", (folder.path() / "none.csv").string()}}),
            "CSV file not found");

  // The status reads the local file, which is empty until sync_gender_data copies the 2,050
  // imported rows into it.
  EXPECT_EQ(signed_in->ok("get_gender_db_status"), 0);
  EXPECT_EQ(signed_in->ok("sync_gender_data"), 2050);
  EXPECT_EQ(signed_in->ok("get_gender_db_status"), 2050);
}

TEST_F(GenderCommands, OthersAreRefusedBeforeAnythingIsRead) {
  const auto file = folder.path() / "names.csv";
  std::ofstream(file, std::ios::binary) << numbered_rows(10);
  signed_in->sign_in_as("auth0|not-a-developer", "member@example.com", "Mia", "Member");
  // A signed-in account that is not on the developer list is refused. After logout, both commands
  // report that no one is signed in. The empty countries table shows nothing was imported.
  EXPECT_EQ(signed_in->err("dev_upload_gender_csv", {{"csvPath", file.string()}}),
            "Access denied: Dev account required");
  signed_in->harness->call("auth_logout");
  EXPECT_EQ(signed_in->err("dev_upload_gender_csv", {{"csvPath", file.string()}}), "Not authenticated");
  EXPECT_EQ(signed_in->err("sync_gender_data"), "Not authenticated");
  EXPECT_EQ(signed_in->databases.app.scalar("SELECT COUNT(*) FROM countries"), "0");
}

}  // namespace
