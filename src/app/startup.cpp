/*
 * Builds the application state in a fixed order: master key, runtime, the two remote databases,
 * the locked data folder with its keystore and gender database, the webhook dispatcher, and the
 * auth state with its refresh task. The runtime must exist before the database connections,
 * because they are awaited on it. The instance lock is taken before keys.dat and gender.db are
 * opened. Every fatal failure goes through end_startup, which prints one line and exits at once.
 */
#include "app/startup.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <string>

#include "app/instance_lock.hpp"
#include "command/data_folder.hpp"
#include "core/console.hpp"
#include "crypto/master_key.hpp"
#include "db/app_database.hpp"
#include "gender/gender_database.hpp"
#include "keystore/simple_keystore.hpp"
#include "leads/leads_database.hpp"
#include "webhooks/webhook_dispatcher.hpp"

#include "auth/auth_state.hpp"
#include "auth/id_token.hpp"
#include "auth/token_refresh.hpp"

namespace app {
namespace {

// Optional: without a usable key the program runs, but cannot store secrets.
void init_master_key() {
  if (auto ok = crypto::init_master_key(); !ok)
    core::print_error_line(
        fmt::format("[startup] Master encryption key initialization failed: {}", ok.error().text()));
}

// Runs `work` on the start-up runtime and waits for its result.
template <class F>
auto wait_on(core::TaskPool& runtime, F work) -> decltype(work()) {
  // Capturing by reference is sound because get() blocks until the task has set the value, so done
  // and work outlive the task.
  std::promise<decltype(work())> done;
  auto result = done.get_future();
  runtime.post([&] { done.set_value(work()); });
  return result.get();
}

// The setting's value; a missing or empty one ends start-up with `failure`.
std::string required_setting(const char* name, std::string_view failure) {
  const char* value = std::getenv(name);
  // end_startup never returns, so the return below never sees null; an empty APP_DATABASE_URL
  // prints "Failed to connect to app database: APP_DATABASE_URL is not set".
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

void open_local_stores(AppState& state) {
  const auto data_folder = user_data_folder();
  create_data_folder(data_folder);
  // A second copy would write the same keys.dat and gender.db.
  std::string lock_failure;
  // Only Busy ends start-up; Unavailable prints the error and carries on without the lock.
  switch (acquire_instance_lock(data_folder, &lock_failure)) {
    case InstanceLock::Held: break;
    case InstanceLock::Busy:
      // No break is needed, since end_startup does not return.
      end_startup("Another copy of the program is already running",
                  fmt::format("the data folder {} is in use", data_folder.string()));
    case InstanceLock::Unavailable:
      core::print_error_line(fmt::format("[startup] Could not lock the data folder: {}", lock_failure));
      break;
  }

  state.keystore = std::make_shared<keystore::SimpleKeystore>(data_folder);
  core::print_line("Keystore initialized");

  auto gender_db = gender::GenderDatabase::open(data_folder);
  if (!gender_db) end_startup("Failed to initialize local gender database", gender_db.error().text());
  state.gender_db = std::make_shared<gender::GenderDatabase>(std::move(*gender_db));
  core::print_line("Gender database initialized");
}

}  // namespace

void end_startup(std::string_view message, std::string_view detail) {
  // std::_Exit runs no atexit handlers and no stdio flush, so both streams are flushed here;
  // stdout goes first so the progress lines appear before the error.
  std::fflush(stdout);
  std::fputs(fmt::format("{}: {}\n", message, detail).c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

std::unique_ptr<AppState> run_setup_hook(AppHandle& handle, const SetupOptions& options) {
  // Runs first and is never fatal: a failure is only printed.
  init_master_key();

  auto state = std::make_unique<AppState>();
  // Only the runtime's construction is guarded; its exception becomes status 1 with e.what() as
  // the detail.
  try {
    state->runtime = std::make_unique<core::TaskPool>();
  } catch (const std::exception& e) {
    end_startup("Failed to create the asynchronous runtime", e.what());
  }
  connect_app_database(*state);
  connect_leads_database(*state);
  open_local_stores(*state);

  state->webhook_dispatcher = std::make_shared<webhooks::WebhookDispatcher>();
  core::print_line("Webhook dispatcher initialized");

  // Identity-provider settings and the pending sign-in, shared with the token refresh.
  state->auth_state =
      std::make_shared<auth::AuthState>(auth::AuthConfig::from_env(), auth::claim_namespace_from_env());
  // The refresh task gets a shared pointer to the same AuthState stored in the state, so both see
  // one pending sign-in.
  auth::spawn_token_refresh_task(handle, state->auth_state, options.refresh_interval);
  return state;
}

}  // namespace app
