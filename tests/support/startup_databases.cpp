#include "support/startup_databases.hpp"

namespace testing_support {

HarnessOptions StartupDatabases::harness_options() const {
  HarnessOptions options;
  options.env = {{"APP_DATABASE_URL", app.url()}, {"LEADS_DATABASE_URL", leads.url()}};
  return options;
}

}  // namespace testing_support
