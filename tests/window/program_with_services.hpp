// The program in the shell test host against the local services, set up as the demo does:
// fresh application and court-record databases on the test cluster and a client of its own
// at the local identity provider; with the sign-in window as the window system shows it.
// Pages are worked as a user does: the pointer presses what a script finds in the page, and
// pictures of the window go to $ZZ_SCREENSHOT_DIR, else to a kept folder that a test prints.
// A test fails when the display, its window manager or a service is missing.
// One test thread uses an instance.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/idp_peer.hpp"
#include "support/startup_databases.hpp"
#include "window/window_host.hpp"

namespace window_test {

inline constexpr const char* kSignInTitle = "Sign in to Zizivido";
// The title of the provider's page while it holds a sign-in (tests/peers/idp.js).
inline constexpr const char* kHeldPageTitle = "Test provider sign-in";

class ProgramWithServices : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the program; the court-record database gets `generated_leads` generated leads.
  // `extra` adds settings (after the databases' and the provider's) and may name the user folders.
  void start(int generated_leads = 0, HostOptions extra = {});
  // The main window's X id, known once the program has started.
  const std::string& main_window() const { return main_; }
  // Looks the main window up again, after the program restarted itself in place.
  void refresh_main_window();
  // The identity of the next sign-in: Jane Doe, a viewer with her own organization.
  void queue_jane();
  // Signs in through the real window as the identity queued (the demo user when none is) and
  // waits until the sign-in window has gone and the sidebar shows.
  void sign_in();
  // The same as Jane Doe (queue_jane).
  void sign_in_as_jane();
  // Sizes the main window's inside to `width` x `height` and waits until it has that size.
  void size_window(int width, int height);
  // Opens a page by pressing its sidebar entry, found by its label.
  void open_from_sidebar(const std::string& label);
  // Evaluates `script` in the page until its answer is not null and `shows` holds for it;
  // the latest answer stays in `last` for failure messages.
  bool wait_for(const std::string& script, const std::function<bool(const PageJson&)>& shows,
                std::chrono::milliseconds limit = std::chrono::seconds(60));
  PageJson last;
  // The next sign-in stops at the provider's page until its form is sent.
  void hold_next_sign_in() { idp.control("hold"); }

  // The visible windows titled as the sign-in window.
  std::vector<std::string> sign_in_windows();
  // The sign-in window's X id once it is visible ("" when none shows within 60 s).
  std::string sign_in_window();
  // Whether the sign-in window has gone within 60 s.
  bool sign_in_window_gone();
  // Whether the sign-in window shows the provider's held page within 60 s.
  bool shows_held_page();

  // Moves the pointer onto the middle of the element that `find` (a script's expression)
  // gives, scrolled into view first; waits for the element to be there.
  void point_at(const std::string& find);
  // Presses that element with the pointer.
  void press(const std::string& find);
  // Presses the button or menu item whose text, trimmed, is `text`.
  void press_button(const std::string& text);
  // Types `text` on the keyboard into the main window's focused element.
  void type_text(const std::string& text);
  // Presses the field that `find` gives, replaces what it holds by `text` and waits until it
  // holds it.
  void fill(const std::string& find, const std::string& text);
  // Chooses the option of value `value` in the drop-down that `find` gives, from the keyboard
  // as in any list box: arrow keys from the option shown to the one wanted. Each key moves one
  // option whatever the pace of the keys (typing a label's start does not: a slow machine
  // spaces the letters past the type-ahead's pause).
  void choose(const std::string& find, const std::string& value);
  // Writes the main window's picture to `name` in the screenshot folder once it shows
  // something drawn (more than a few colours).
  void screenshot(const std::string& name);
  // The picture as it is now, whatever it shows.
  void snapshot(const std::string& name);
  // The folder the screenshots go to, made at the first call.
  const std::filesystem::path& screenshot_folder();

  testing_support::StartupDatabases databases;
  testing_support::IdpPeer idp{testing_support::IdpPeer::unique_client_id()};
  std::unique_ptr<WindowHost> host;

 private:
  std::string sign_in_state();
  std::string move_onto(const std::string& find);
  std::string wait_move_onto(const std::string& find);
  std::filesystem::path grab(const std::string& name);

  std::string main_;
  std::filesystem::path shots_;
};

}  // namespace window_test
