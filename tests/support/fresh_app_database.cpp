/*
 * Opens an AppDatabase on a test database's URL and turns a failed connection into an exception.
 */
#include "support/fresh_app_database.hpp"

#include <stdexcept>

namespace testing_support {

db::AppDatabase connect_app_database(const TestDatabase& database) {
  auto app = db::AppDatabase::connect(database.url());
  if (!app) throw std::runtime_error("cannot connect the application database: " + app.error().text());
  return std::move(*app);
}

}  // namespace testing_support
