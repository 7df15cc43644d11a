// The two databases a start of the program needs, fresh for one test: an empty application
// database and a court-record database with its tables, and the harness options that point
// the program at them. One test thread uses an instance.
#pragma once

#include "support/harness_process.hpp"
#include "support/test_database.hpp"

namespace testing_support {

struct StartupDatabases {
  TestDatabase app;
  TestDatabase leads{TestDatabase::Contents::CourtRecords};

  // The harness's environment with APP_DATABASE_URL and LEADS_DATABASE_URL set to the two
  // databases.
  HarnessOptions harness_options() const;
};

}  // namespace testing_support
