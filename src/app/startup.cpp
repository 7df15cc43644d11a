#include "app/startup.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/data_folder.hpp"
#include "crypto/master_key.hpp"
#include "gender/gender_database.hpp"
#include "keystore/simple_keystore.hpp"

namespace app {
namespace {

void print_step(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

// Optional: without a usable key the program runs, but cannot store secrets.
void init_master_key() {
  if (auto ok = crypto::init_master_key(); !ok) {
    std::fputs(fmt::format("[startup] Master encryption key initialization failed: {}\n", ok.error().text()).c_str(),
               stderr);
    std::fflush(stderr);
  }
}

}  // namespace

void end_startup(std::string_view message, std::string_view detail) {
  std::fflush(stdout);
  std::fputs(fmt::format("{}: {}\n", message, detail).c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

std::unique_ptr<AppState> run_setup_hook() {
  init_master_key();

  auto state = std::make_unique<AppState>();
  try {
    state->runtime = std::make_unique<core::TaskPool>();
  } catch (const std::exception& e) {
    end_startup("Failed to create the asynchronous runtime", e.what());
  }

  const auto data_folder = user_data_folder();
  create_data_folder(data_folder);

  state->keystore = std::make_shared<keystore::SimpleKeystore>(data_folder);
  print_step("Keystore initialized");

  auto gender_db = gender::GenderDatabase::open(data_folder);
  if (!gender_db) end_startup("Failed to initialize local gender database", gender_db.error().text());
  state->gender_db = std::make_shared<gender::GenderDatabase>(std::move(*gender_db));
  print_step("Gender database initialized");

  return state;
}

}  // namespace app
