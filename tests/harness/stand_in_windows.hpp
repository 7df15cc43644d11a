// The command harness's windows: in place of a browser window on an outside page, a walk of
// that page's redirects over HTTPS (walk/redirect_walk.hpp) that asks the window's
// navigation hook before each address, so a sign-in runs against the real provider. A
// window stays "open" after its walk until the program or the test closes it; the cookies
// are shared by all windows until cleared. Any thread may call every method.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "command/app_handle.hpp"
#include "core/http_client.hpp"
#include "walk/redirect_walk.hpp"

namespace harness {

class StandInWindows {
 public:
  StandInWindows();

  bool has(std::string_view label);
  std::expected<void, app::OpenWindowError> open(app::OutsideWindow window);
  // Drops the window and its hook, as closing it by hand would.
  void close(std::string_view label);
  void clear_data();

 private:
  void walk(std::string label, std::string url, std::shared_ptr<app::NavigationHook> hook);

  core::HttpClient http_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<app::NavigationHook>, std::less<>> open_;
  testing_support::CookieJar cookies_;
  std::uint64_t generation_ = 0;  // counts the clearings
};

}  // namespace harness
