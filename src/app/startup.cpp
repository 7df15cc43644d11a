#include "app/startup.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <string>

#include "core/console.hpp"
#include "db/app_database.hpp"
#include "leads/leads_database.hpp"

namespace app {
namespace {

// Runs `work` on the start-up runtime and waits for its result.
template <class F>
auto wait_on(core::TaskPool& runtime, F work) -> decltype(work()) {
  std::promise<decltype(work())> done;
  auto result = done.get_future();
  runtime.post([&] { done.set_value(work()); });
  return result.get();
}

// The setting's value; a missing or empty one ends start-up with `failure`.
std::string required_setting(const char* name, std::string_view failure) {
  const char* value = std::getenv(name);
  if (!value || !*value) end_startup(failure, fmt::format("{} is not set", name));
  return value;
}

void connect_app_database(AppState& state) {
  constexpr std::string_view failure = "Failed to connect to app database";
  core::print_line("Connecting to app database...");
  std::string url = required_setting("APP_DATABASE_URL", failure);
  auto database = wait_on(*state.runtime, [&] { return db::AppDatabase::connect(url); });
  if (!database) end_startup(failure, database.error().debug());
  state.app_db = std::make_shared<db::AppDatabase>(std::move(*database));
}

void connect_leads_database(AppState& state) {
  constexpr std::string_view failure = "Failed to connect to leads database";
  core::print_line("Connecting to leads database...");
  std::string url = required_setting("LEADS_DATABASE_URL", failure);
  auto database = wait_on(*state.runtime, [&] { return leads::LeadsDatabase::connect(url); });
  if (!database) end_startup(failure, database.error().text());
  state.leads_db = std::make_shared<leads::LeadsDatabase>(std::move(*database));
}

}  // namespace

void end_startup(std::string_view message, std::string_view detail) {
  std::fflush(stdout);
  std::fputs(fmt::format("{}: {}\n", message, detail).c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

std::unique_ptr<AppState> run_setup_hook() {
  auto state = std::make_unique<AppState>();
  try {
    state->runtime = std::make_unique<core::TaskPool>();
  } catch (const std::exception& e) {
    end_startup("Failed to create the asynchronous runtime", e.what());
  }
  connect_app_database(*state);
  connect_leads_database(*state);
  return state;
}

}  // namespace app
