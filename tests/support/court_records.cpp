/*
 * Passes the lead count to generate.sql through a session setting, then runs the script.
 */
#include "support/court_records.hpp"

#include <string>

namespace testing_support {

void generate_court_records(TestDatabase& database, int leads) {
  // With `false` the setting lasts for the session, not only for the current transaction.
  database.exec("SELECT set_config('court_records.leads', $1, false)", {std::to_string(leads)});
  database.load_script_file(std::filesystem::path(ZZ_SCRIPTS_DIR) / "court-records" / "generate.sql");
}

}  // namespace testing_support
