// Start-up's database steps as the program runs them: their lines, their order, the fatal
// messages, and that no URL or password reaches either output stream.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "support/harness_process.hpp"
#include "support/startup_databases.hpp"

using testing_support::HarnessOptions;
using testing_support::HarnessRun;
using testing_support::StartupDatabases;

namespace {

// A TCP socket listening on loopback that nothing answers: shows whether anyone connected.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) || ::listen(fd_, 8) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len))
      throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(addr.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int port() const { return port_; }
  bool contacted() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

int closed_port() {
  Listener listener;
  return listener.port();  // closed again when the listener goes
}

HarnessOptions with_env(std::vector<std::pair<std::string, std::optional<std::string>>> env) {
  HarnessOptions options;
  options.env = std::move(env);
  options.working_dir = std::filesystem::temp_directory_path();  // no .env of the tree is read
  return options;
}

void expect_nothing_secret(const HarnessRun& run, const std::vector<std::string>& secrets) {
  for (const auto& secret : secrets) {
    EXPECT_EQ(run.out.find(secret), std::string::npos) << secret << " in standard output:\n" << run.out;
    EXPECT_EQ(run.err.find(secret), std::string::npos) << secret << " in standard error:\n" << run.err;
  }
}

// The lines of `text` that are exactly one of `wanted`, in their order.
std::vector<std::string> lines_among(const std::string& text, const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (std::find(wanted.begin(), wanted.end(), line) != wanted.end()) out.push_back(line);
    start = end + 1;
  }
  return out;
}

TEST(Startup, ConnectsBothDatabasesPrintingItsLinesInOrder) {
  StartupDatabases databases;
  HarnessRun run = testing_support::run_harness(databases.harness_options());
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> steps = {"Connecting to app database...",
                                    "Connecting to Postgres app database...",
                                    "Seeded subscription plans",
                                    "Connected to Postgres app database",
                                    "Connecting to leads database...",
                                    "[LeadsDatabase] Connecting to Postgres",
                                    "[LeadsDatabase] Successfully connected to Postgres",
                                    "Keystore initialized",
                                    "Gender database initialized",
                                    "Webhook dispatcher initialized"};
  EXPECT_EQ(lines_among(run.out, steps), steps) << run.out;
  expect_nothing_secret(run, {databases.app.password(), databases.leads.password(), databases.app.url()});
}

TEST(Startup, WithoutAnAppDatabaseUrlItEndsBeforeTheLeadsDatabase) {
  for (std::optional<std::string> url : {std::optional<std::string>(), std::optional<std::string>("")}) {
    Listener leads;
    std::string leads_url = "postgres://u:leads-secret-9@127.0.0.1:" + std::to_string(leads.port()) + "/x";
    HarnessRun run = testing_support::run_harness(with_env({{"APP_DATABASE_URL", url}, {"LEADS_DATABASE_URL", leads_url}}));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("Connecting to app database...\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("Failed to connect to app database: "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("leads"), std::string::npos) << run.out;
    EXPECT_FALSE(leads.contacted());
  }
}

TEST(Startup, AnAppDatabaseThatCannotBeReachedEndsStartUpWithoutShowingTheUrl) {
  StartupDatabases databases;
  const std::string secret = "app-Secret-4711";
  std::string port = std::to_string(closed_port());
  std::string wrong_password = databases.app.url();
  wrong_password.replace(wrong_password.find(databases.app.password()), databases.app.password().size(), secret);
  std::vector<std::string> urls = {
      "postgres://zz_user:" + secret + "@127.0.0.1:" + port + "/zz_app?sslmode=require",
      wrong_password,
      "postgres://zz_user:" + secret + "%zz@127.0.0.1:" + port + "/zz_app",
      "postgresql://zz_user:" + secret + "@no-such-host.invalid/zz_app?sslmode=require",
      "not a url " + secret,
  };
  for (const auto& url : urls) {
    Listener leads;
    std::string leads_url = "postgres://u:x@127.0.0.1:" + std::to_string(leads.port()) + "/x";
    HarnessRun run = testing_support::run_harness(with_env({{"APP_DATABASE_URL", url}, {"LEADS_DATABASE_URL", leads_url}}));
    EXPECT_NE(run.status, 0) << url;
    EXPECT_NE(run.err.find("Failed to connect to app database: Database("), std::string::npos) << run.err;
    EXPECT_FALSE(leads.contacted()) << url;
    expect_nothing_secret(run, {secret, url, "127.0.0.1", "no-such-host", "zz_user", databases.app.name()});
  }
}

TEST(Startup, ABadLeadsDatabaseUrlEndsStartUpAfterTheAppDatabaseIsSetUp) {
  const std::string secret = "leads-Secret-0815";
  StartupDatabases databases;
  std::string wrong_password = databases.leads.url();
  wrong_password.replace(wrong_password.find(databases.leads.password()), databases.leads.password().size(), secret);
  struct Case {
    std::string url, context;
  } cases[] = {
      {"postgres://zz_user:" + secret + "@127.0.0.1:" + std::to_string(closed_port()) + "/zz_leads?sslmode=require",
       "Failed to connect to PostgreSQL leads database"},
      {wrong_password, "Failed to connect to PostgreSQL leads database"},
      {"postgres://zz_user:" + secret + "@127.0.0.1/zz_leads?sslmode=bogus", "Failed to connect to PostgreSQL leads database"},
      {"postgres://zz_user:%zz" + secret + "@127.0.0.1/zz_leads", "Failed to parse PostgreSQL leads database URL"},
  };
  for (const auto& c : cases) {
    HarnessRun run = testing_support::run_harness(
        with_env({{"APP_DATABASE_URL", databases.app.url()}, {"LEADS_DATABASE_URL", c.url}}));
    EXPECT_NE(run.status, 0) << c.url;
    EXPECT_NE(run.out.find("Connected to Postgres app database\nConnecting to leads database...\n"
                           "[LeadsDatabase] Connecting to Postgres\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("Failed to connect to leads database: " + c.context + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Successfully"), std::string::npos);
    expect_nothing_secret(run, {secret, c.url, databases.app.url(), databases.app.password(), "127.0.0.1", "zz_user"});
  }
  EXPECT_EQ(databases.app.scalar("SELECT COUNT(*) FROM subscription_plans"), "5");
}

}  // namespace
