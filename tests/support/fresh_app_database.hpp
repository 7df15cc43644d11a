// An AppDatabase connected to a fresh test database, with its schema, standard plans and
// migration in place, for tests that call the database operations directly.
// One test thread uses an instance.
#pragma once

#include "db/app_database.hpp"
#include "support/test_database.hpp"

namespace testing_support {

// Connects to `database` (printing the connect lines); throws when that fails.
db::AppDatabase connect_app_database(const TestDatabase& database);

struct FreshAppDatabase {
  TestDatabase database;
  db::AppDatabase app = connect_app_database(database);
};

}  // namespace testing_support
