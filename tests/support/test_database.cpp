#include "support/test_database.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/secret_ledger.hpp"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

std::string random_hex(std::size_t bytes) {
  static thread_local std::mt19937_64 engine(std::random_device{}());
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) out += fmt::format("{:02x}", static_cast<unsigned>(engine() & 0xff));
  return out;
}

std::string option(const db::ConnectOptions& options, std::string_view key) {
  for (const auto& [k, v] : options.values())
    if (k == key) return v;
  return {};
}

db::PgConnection open_or_throw(const db::ConnectOptions& options) {
  auto connection = db::PgConnection::open(options, Clock::now() + std::chrono::seconds(10));
  if (!connection) throw std::runtime_error("cannot connect to the test cluster: " + connection.error().message);
  return std::move(*connection);
}

void exec_or_throw(db::PgConnection& connection, const std::string& sql) {
  if (auto r = connection.exec(sql); !r) throw std::runtime_error(sql + ": " + r.error().message);
}

}  // namespace

std::filesystem::path fixture_path(std::string_view name) { return std::filesystem::path(ZZ_FIXTURES_DIR) / name; }

TestDatabase::TestDatabase(Contents contents) {
  const char* admin_url = std::getenv("ZZ_PG_ADMIN_URL");
  if (!admin_url || !*admin_url) {
    std::string message = "ZZ_PG_ADMIN_URL is not set: run the tests through scripts/test.sh, which starts the PostgreSQL cluster";
    ADD_FAILURE() << message;
    throw std::runtime_error(message);
  }
  auto admin = db::ConnectOptions::parse(admin_url);
  if (!admin) throw std::runtime_error("ZZ_PG_ADMIN_URL cannot be parsed: " + admin.error().message);
  admin_options_ = std::move(*admin);
  static std::atomic<int> counter{0};
  name_ = fmt::format("zzt_{}_{}_{}", ::getpid(), counter++, random_hex(4));
  password_ = random_hex(16);
  record_test_secret("database password", password_);
  host_ = option(*admin_options_, "host");
  port_ = option(*admin_options_, "port");
  url_ = fmt::format("postgres://{}:{}@{}:{}/{}?sslmode=require", name_, password_, host_, port_, name_);
  auto connection = open_or_throw(*admin_options_);
  // Generated names and a hex password: nothing here needs quoting.
  exec_or_throw(connection, fmt::format("CREATE ROLE {} LOGIN PASSWORD '{}'", name_, password_));
  exec_or_throw(connection, fmt::format("CREATE DATABASE {} OWNER {}", name_, name_));
  if (contents == Contents::CourtRecords) load_script_file(fixture_path("court-records-schema.sql"));
}

TestDatabase::~TestDatabase() {
  owner_.reset();
  if (!admin_options_) return;
  auto connection = db::PgConnection::open(*admin_options_, Clock::now() + std::chrono::seconds(10));
  if (!connection) return;
  (void)connection->exec(fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name_));
  (void)connection->exec(fmt::format("DROP ROLE IF EXISTS {}", name_));
}

db::PgConnection& TestDatabase::owner() {
  if (!owner_ || !owner_->is_open()) {
    auto options = db::ConnectOptions::parse(url_);
    if (!options) throw std::runtime_error(options.error().message);
    owner_ = open_or_throw(*options);
  }
  return *owner_;
}

std::shared_ptr<db::PgPool> TestDatabase::pool(db::PoolSettings settings) const {
  auto options = db::ConnectOptions::parse(url_);
  if (!options) throw std::runtime_error(options.error().message);
  return db::PgPool::create(std::move(*options), settings);
}

db::PgResult TestDatabase::exec(std::string_view sql, const db::Params& params) {
  auto result = owner().exec(sql, params);
  if (!result) throw std::runtime_error(std::string(sql) + ": " + result.error().message);
  return std::move(*result);
}

void TestDatabase::exec_script(std::string_view sql) {
  if (auto done = owner().exec_script(sql); !done) throw std::runtime_error(done.error().message);
}

void TestDatabase::load_script_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  exec_script(text.str());
}

std::string TestDatabase::scalar(std::string_view sql, const db::Params& params) {
  auto result = exec(sql, params);
  if (result.rows() != 1 || result.columns() != 1)
    throw std::runtime_error(fmt::format("{}: {} rows, {} columns", sql, result.rows(), result.columns()));
  return std::string(result.raw(0, 0));
}

}  // namespace testing_support
