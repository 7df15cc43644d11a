#include "window/program_with_services.hpp"

#include "support/court_records.hpp"

namespace window_test {

void ProgramWithServices::SetUp() {
  require_window_manager();
  ZZ_REQUIRE_IDP();
}

void ProgramWithServices::start(int generated_leads) {
  if (generated_leads > 0) testing_support::generate_court_records(databases.leads, generated_leads);
  HostOptions options;
  options.env = databases.harness_options().env;
  options.env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
  host = std::make_unique<WindowHost>(options);
}

void ProgramWithServices::queue_jane() {
  idp.control("identity", {{"sub", "auth0|jane"},
                           {"email", "jane@example.com"},
                           {"given_name", "Jane"},
                           {"family_name", "Doe"},
                           {"roles", {"viewer"}},
                           {"metadata", core::Json::object()}});
}

std::vector<std::string> ProgramWithServices::sign_in_windows() {
  return windows_of(host->process().pid(), std::string("^") + kSignInTitle + "$");
}

std::string ProgramWithServices::sign_in_window() {
  std::string found;
  wait_until([&] {
    auto ids = sign_in_windows();
    if (!ids.empty()) found = ids.front();
    return !found.empty();
  });
  return found;
}

bool ProgramWithServices::sign_in_window_gone() {
  return wait_until([&] { return sign_in_windows().empty(); });
}

bool ProgramWithServices::shows_held_page() {
  return wait_until([&] {
    Json title = host->eval_answer("return document.title;", "auth-login");
    return title.value("ok", Json(nullptr)) == kHeldPageTitle;
  });
}

}  // namespace window_test
