/*
 * Each opened window gets a hook, stored under its label, and a detached thread that walks the
 * page's redirects. The walk uses a copy of the shared cookie jar and asks, before each address,
 * whether the window is still open and what its hook answers. When the walk ends, its cookies
 * merge back into the shared jar unless clear_data bumped the generation in the meantime. One
 * mutex guards the window map, the jar and the generation.
 */
#include "harness/stand_in_windows.hpp"

#include <thread>

namespace harness {

StandInWindows::StandInWindows()
    : http_(core::HttpClientOptions{.timeout = std::chrono::seconds(30), .follow_redirects = false}) {}

bool StandInWindows::has(std::string_view label) {
  std::lock_guard lock(mutex_);
  return open_.find(label) != open_.end();
}

std::expected<void, app::OpenWindowError> StandInWindows::open(app::OutsideWindow window) {
  auto hook = std::make_shared<app::NavigationHook>(std::move(window.navigation_hook));
  {
    std::lock_guard lock(mutex_);
    // A label that is already open is refused, and no second walk starts.
    if (open_.find(window.label) != open_.end()) return std::unexpected(app::OpenWindowError{true, ""});
    open_.emplace(window.label, hook);
  }
  // The detached thread uses this, so the object must outlive every walk it starts.
  std::thread(&StandInWindows::walk, this, window.label, std::move(window.url), std::move(hook)).detach();
  return {};
}

void StandInWindows::walk(std::string label, std::string url, std::shared_ptr<app::NavigationHook> hook) {
  testing_support::CookieJar cookies;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // The jar is copied under the lock so the walk runs unlocked. has() in the callback takes the
    // same mutex.
    cookies = cookies_;
    generation = generation_;
  }
  testing_support::walk_redirects(http_, cookies, std::move(url), [&](const std::string& next) {
    // A window closed meanwhile navigates no further.
    return has(label) && (*hook)(next);
  });
  std::lock_guard lock(mutex_);
  // Data cleared during the walk takes this walk's cookies with it, as a browser's would.
  if (generation != generation_) return;
  for (auto& [name, value] : cookies) cookies_[name] = value;
}

void StandInWindows::close(std::string_view label) {
  std::shared_ptr<app::NavigationHook> closing;
  {
    std::lock_guard lock(mutex_);
    auto it = open_.find(label);
    if (it == open_.end()) return;
    // The hook is moved out and dropped when the function returns, after the lock is released. A
    // running walk still holds its own reference.
    closing = std::move(it->second);
    open_.erase(it);
  }
}

void StandInWindows::clear_data() {
  std::lock_guard lock(mutex_);
  cookies_.clear();
  ++generation_;
}

}  // namespace harness
