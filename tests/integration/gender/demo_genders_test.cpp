// The demo's set-up step that fills the gender list from the generated first names
// (scripts/demo-genders.sh), run as the demo runs it: afterwards the data folder's gender
// file gives every generated defendant's first name the sex the generator drew it for.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "gender/gender_database.hpp"
#include "support/court_records.hpp"
#include "support/harness_process.hpp"
#include "support/idp_peer.hpp"
#include "support/startup_databases.hpp"
#include "support/temp_folder.hpp"

namespace {

using namespace testing_support;

std::string local_gender(const gender::GenderDatabase& local, const std::string& name) {
  return local.pool()
      .run([&](gender::SqliteConnection& c) {
        SQLite::Statement query(c.database(), "SELECT group_concat(gender) FROM gender_mappings WHERE name = ?");
        query.bind(1, name);
        query.executeStep();
        return query.getColumn(0).isNull() ? std::string("<none>") : query.getColumn(0).getString();
      })
      .value();
}

TEST(DemoGenders, EveryGeneratedFirstNameGetsItsGeneratedSexInTheGenderFile) {
  ZZ_REQUIRE_IDP();
  StartupDatabases databases;
  // Generates 400 court records.
  generate_court_records(databases.leads, 400);
  IdpPeer idp{IdpPeer::unique_client_id()};
  idp.control("identity", {{"sub", "auth0|demo-genders"},
                           {"email", "developer@example.com"},
                           {"given_name", "Dev"},
                           {"family_name", "Eloper"},
                           {"metadata", Json::object()}});
  TempFolder data, work;
  auto options = databases.harness_options();
  options.executable = "/bin/bash";
  options.args = {std::string(ZZ_SCRIPTS_DIR) + "/demo-genders.sh", (work.path() / "genders").string()};
  options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
  // Points the data folder at a temporary folder, so the gender file the script writes is the one
  // opened below under that folder.
  options.env.push_back({"XDG_DATA_HOME", data.path().string()});
  options.env.push_back({"DEVELOPER_EMAILS", "developer@example.com"});
  options.env.push_back({"ZZ_HARNESS", ZZ_HARNESS_PATH});
  HarnessProcess step(options);
  const int status = step.finish(std::chrono::minutes(5));
  std::stringstream harness_log;
  harness_log << std::ifstream(work.path() / "genders" / "harness.log").rdbuf();
  std::cout << harness_log.str();  // the program's lines, for the run's secrets check
  ASSERT_EQ(status, 0) << step.all_stdout() << step.all_stderr();
  EXPECT_NE(step.all_stdout().find("first names with their gender in the gender list and the gender file"),
            std::string::npos)
      << step.all_stdout();

  const auto local = gender::GenderDatabase::open(data.path() / "com.zizivido.browser").value();
  // The expected value for each distinct upper-cased, trimmed defendant first name is the first
  // letter of that person's sex.
  const auto defendants = databases.leads.exec(
      "SELECT DISTINCT upper(trim(p.given_name)), left(p.sex, 1) FROM leads l JOIN persons p ON p.id = l.defendant_id");
  // Requiring more than 20 names keeps the loop from passing on almost no data.
  ASSERT_GT(defendants.rows(), 20);
  for (int i = 0; i < defendants.rows(); ++i) {
    const std::string name(defendants.raw(i, 0));
    EXPECT_EQ(local_gender(local, name), std::string(defendants.raw(i, 1))) << name;
  }
}

}  // namespace
