// A fresh, uniquely named PostgreSQL database for one test, owned by a login role of its own,
// on the cluster that ZZ_PG_ADMIN_URL names (scripts/test.sh starts one). The database and
// the role are dropped when the object goes. Without ZZ_PG_ADMIN_URL the test fails.
// One test thread uses an instance.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "db/pg_connection.hpp"
#include "db/pg_pool.hpp"

namespace testing_support {

// A file of tests/fixtures.
std::filesystem::path fixture_path(std::string_view name);

class TestDatabase {
 public:
  enum class Contents { Empty, CourtRecords };

  // CourtRecords loads tests/fixtures/court-records-schema.sql (tables only, no rows).
  explicit TestDatabase(Contents contents = Contents::Empty);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // postgres://role:password@host:port/name?sslmode=require
  const std::string& url() const { return url_; }
  const std::string& name() const { return name_; }
  const std::string& password() const { return password_; }
  const std::string& host() const { return host_; }
  const std::string& port() const { return port_; }

  // A new pool on this database, connecting as the owner role.
  std::shared_ptr<db::PgPool> pool(db::PoolSettings settings = {}) const;

  // One statement as the owner role; throws std::runtime_error with the server's message.
  db::PgResult exec(std::string_view sql, const db::Params& params = {});
  // Several statements as the owner role; throws likewise.
  void exec_script(std::string_view sql);
  void load_script_file(const std::filesystem::path& file);

  // The single value of a one-row, one-column query, as text ("" for NULL).
  std::string scalar(std::string_view sql, const db::Params& params = {});

 private:
  db::PgConnection& owner();

  std::string name_, password_, host_, port_, url_;
  std::optional<db::ConnectOptions> admin_options_;
  std::optional<db::PgConnection> owner_;
};

}  // namespace testing_support
