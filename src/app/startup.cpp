#include "app/startup.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "auth/auth_state.hpp"
#include "auth/id_token.hpp"

namespace app {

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

  // Identity-provider settings and the pending sign-in, shared with the token refresh.
  state->auth_state =
      std::make_shared<auth::AuthState>(auth::AuthConfig::from_env(), auth::claim_namespace_from_env());
  return state;
}

}  // namespace app
