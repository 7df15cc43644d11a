/*
 * Drives a program started with test databases and a sign-in provider, the way a user would.
 * start() seeds records and merges the databases' environment, the provider's client id and the
 * caller's variables. It then starts the WindowHost and stores the main window's X id in main_.
 * Every pointer, keyboard, sizing and screenshot helper uses main_, so refresh_main_window must
 * run again whenever that window is replaced. Pointer helpers ask the page where an element is,
 * add the window's screen origin and move the pointer with xdotool.
 */
#include "window/program_with_services.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "support/court_records.hpp"

namespace window_test {

namespace fs = std::filesystem;

namespace {

// Uses ZZ_SCREENSHOT_DIR when it is set and not empty, creating it if needed. Otherwise mkdtemp
// creates a fresh folder under the system temp directory, replacing the six X's with a unique
// suffix.
fs::path screenshot_dir() {
  if (const char* dir = std::getenv("ZZ_SCREENSHOT_DIR"); dir && *dir) {
    fs::create_directories(dir);
    return dir;
  }
  std::string pattern = (fs::temp_directory_path() / "zz-screens-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

void ProgramWithServices::SetUp() {
  require_window_manager();
  ZZ_REQUIRE_IDP();
}

// With generated_leads zero or less, no records are generated. The caller's variables are appended
// after the others.
void ProgramWithServices::start(int generated_leads, HostOptions extra) {
  if (generated_leads > 0) testing_support::generate_court_records(databases.leads, generated_leads);
  HostOptions options = std::move(extra);
  auto env = databases.harness_options().env;
  env.push_back({"AUTH0_CLIENT_ID", idp.client_id()});
  env.insert(env.end(), options.env.begin(), options.env.end());
  options.env = std::move(env);
  host = std::make_unique<WindowHost>(options);
  refresh_main_window();
}

void ProgramWithServices::refresh_main_window() {
  main_ = std::to_string(host->call("window_xid", {{"window", "main"}})["ok"].get<std::uint64_t>());
}

// Sends the provider the identity to answer with: a viewer with empty metadata.
void ProgramWithServices::queue_jane() {
  idp.control("identity", {{"sub", "auth0|jane"},
                           {"email", "jane@example.com"},
                           {"given_name", "Jane"},
                           {"family_name", "Doe"},
                           {"roles", {"viewer"}},
                           {"metadata", core::Json::object()}});
}

void ProgramWithServices::sign_in_as_jane() {
  queue_jane();
  sign_in();
}

// Waits for an enabled Sign in button and presses it. It then waits for the sidebar of the
// signed-in page and for the sign-in window to close. Each failed step reports sign_in_state().
void ProgramWithServices::sign_in() {
  ASSERT_TRUE(wait_until([&] {
    return host->eval(R"(return [...document.querySelectorAll("button")].some(
      (b) => b.textContent.trim() === "Sign in" && !b.disabled);)") == true;
  }));
  press_button("Sign in");
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector('aside[aria-label=Sidebar]');") == true; }))
      << sign_in_state();
  ASSERT_TRUE(sign_in_window_gone()) << sign_in_state();
}

// Where a sign-in that did not finish stands: the main page, the sign-in window's page and
// the provider's requests of this client (method and path only: the rest carries codes).
std::string ProgramWithServices::sign_in_state() {
  // Only the first 300 characters of the main page's text are kept.
  std::string text = "main page: " + host->eval("return document.body.innerText.slice(0, 300);").dump();
  text += "\nsign-in windows shown: " + std::to_string(sign_in_windows().size());
  text += "\nsign-in page: " +
          host->eval_answer("return document.title + ' | ' + location.origin + location.pathname;", "auth-login").dump();
  text += "\nprovider requests:";
  // A failure to read the provider's requests is written into the text instead of thrown, so the
  // report is still built.
  try {
    for (const auto& request : idp.control("requests"))
      text += " " + request.value("method", std::string()) + " " + request.value("path", std::string()) + ";";
  } catch (const std::exception& error) {
    text += std::string(" (not read: ") + error.what() + ")";
  }
  return text + "\nprogram output:\n" + host->process().all_stderr();
}

// Polls script until its result is not null and shows accepts it. The last result stays in last,
// so callers can inspect it after a match or a timeout.
bool ProgramWithServices::wait_for(const std::string& script, const std::function<bool(const PageJson&)>& shows,
                                   std::chrono::milliseconds limit) {
  return wait_until(
      [&] {
        last = host->eval(script);
        return !last.is_null() && shows(last);
      },
      limit);
}

void ProgramWithServices::open_from_sidebar(const std::string& label) {
  press("[...document.querySelectorAll('aside[aria-label=Sidebar] button')].find((b) => b.getAttribute('aria-label') === " +
        quoted(label) + ")");
}

// The ^ and $ anchors make the title match exactly.
std::vector<std::string> ProgramWithServices::sign_in_windows() {
  return windows_of(host->process().pid(), std::string("^") + kSignInTitle + "$");
}

// Returns the first sign-in window's id, or an empty string if none appeared before wait_until
// gave up.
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

// The xdotool command that moves the pointer onto the element, or "" when there is none.
std::string ProgramWithServices::move_onto(const std::string& find) {
  // The element must hold still for two frames: a dialog whose content is still loading can
  // move it between the look and the press.
  PageJson at = host->eval("const e = " + find + R"(;
if (!e) return null;
e.scrollIntoView({ block: "nearest", inline: "nearest" });
const before = e.getBoundingClientRect();
await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
if (!e.isConnected) return null;
const r = e.getBoundingClientRect();
if (r.left !== before.left || r.top !== before.top || r.width !== before.width || r.height !== before.height) return null;
return { x: Math.round((r.left + r.width / 2) * devicePixelRatio), y: Math.round((r.top + r.height / 2) * devicePixelRatio) };)");
  // Null means no element, one that left the document, or one that moved between the two frames.
  if (!at.is_object()) return "";
  // The page answers CSS pixels times devicePixelRatio. Adding the window origin gives the screen
  // point: origin 100,50 and centre 200,30 send the pointer to 300,80.
  auto [x, y] = screen_origin(main_);
  run("xdotool windowactivate --sync " + main_ + " >/dev/null 2>&1 || true");
  return "xdotool mousemove --sync " + std::to_string(x + at["x"].get<int>()) + " " + std::to_string(y + at["y"].get<int>());
}

// The element may come a moment after the press that makes it (a panel that opens, a list
// that loads): it is looked for until it is there.
std::string ProgramWithServices::wait_move_onto(const std::string& find) {
  std::string move;
  wait_until([&] { return !(move = move_onto(find)).empty(); });
  return move;
}

void ProgramWithServices::point_at(const std::string& find) {
  const std::string move = wait_move_onto(find);
  // An ASSERT in a void helper ends only this helper; the calling test records the failure and
  // goes on.
  ASSERT_FALSE(move.empty()) << "nothing to point at: " << find;
  run(move);
}

void ProgramWithServices::press(const std::string& find) {
  const std::string move = wait_move_onto(find);
  ASSERT_FALSE(move.empty()) << "nothing to press: " << find;
  run(move + " click 1");
}

// Matches buttons and menu items by trimmed text, and the first match is pressed.
void ProgramWithServices::press_button(const std::string& text) {
  press("[...document.querySelectorAll('button,[role=menuitem]')].find((b) => b.textContent.trim() === " + quoted(text) +
        ")");
}

void ProgramWithServices::type_text(const std::string& text) {
  // The text is wrapped in single quotes for the shell, so a quote inside would end the argument
  // early.
  ASSERT_EQ(text.find('\''), std::string::npos) << "no quotes in typed text: " << text;
  run("xdotool windowactivate --sync " + main_ + " >/dev/null 2>&1 || true");
  // Keys go where the focus is: the press that puts it on a field may still be on its way.
  ASSERT_TRUE(wait_until([&] {
    return host->eval("const a = document.activeElement; return !!a && a !== document.body;") == true;
  })) << "nothing has the focus to type " << text << " into";
  run("xdotool type --delay 40 -- '" + text + "'");
}

void ProgramWithServices::fill(const std::string& find, const std::string& text) {
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!" + find + ";") == true; })) << find;
  press(find);
  ASSERT_TRUE(wait_until([&] { return host->eval("return document.activeElement === " + find + ";") == true; })) << find;
  // Select-all and delete make the typed text replace any earlier value; --clearmodifiers keeps
  // held modifiers out of these keys.
  run("xdotool key --clearmodifiers ctrl+a BackSpace");
  type_text(text);
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + find + ".value;") == text; }))
      << find << " holds " << host->eval("return " + find + ".value;").dump();
}

void ProgramWithServices::choose(const std::string& find, const std::string& value) {
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!" + find + ";") == true; })) << find;
  // findIndex gives -1 when no option has the value, which the next assertion rejects.
  const int wanted = host->eval("return [..." + find + ".options].findIndex((o) => o.value === " + quoted(value) + ");").get<int>();
  ASSERT_GE(wanted, 0) << find << " offers no " << value;
  host->eval("return " + find + ".focus(), true;");
  const int shown = host->eval("return " + find + ".selectedIndex;").get<int>();
  if (wanted != shown) {
    run("xdotool windowactivate --sync " + main_ + " >/dev/null 2>&1 || true");
    // Arrow keys move from the shown option to the wanted one: wanting index 4 with index 1 shown
    // presses Down 3 times.
    run("xdotool key --delay 40 --repeat " + std::to_string(std::abs(wanted - shown)) + " " + (wanted > shown ? "Down" : "Up"));
  }
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + find + ".value;") == value; }))
      << find << " holds " << host->eval("return " + find + ".value;").dump();
  host->eval("return " + find + ".blur(), true;");
}

// Succeeds only when both the X window and the page's innerWidth and innerHeight report the
// requested size.
void ProgramWithServices::size_window(int width, int height) {
  run("xdotool windowsize --sync " + main_ + " " + std::to_string(width) + " " + std::to_string(height) + " >/dev/null 2>&1 || true");
  Geometry now;
  ASSERT_TRUE(wait_until([&] {
    now = geometry(main_);
    return now.width == width && now.height == height &&
           host->eval("return [innerWidth, innerHeight];") == PageJson::array({width, height});
  })) << "the window is " << now.width << " x " << now.height;
}

// The folder is chosen on first use and kept in shots_ for later pictures.
const fs::path& ProgramWithServices::screenshot_folder() {
  if (shots_.empty()) shots_ = screenshot_dir();
  return shots_;
}

// Drawing lags the document (more so on a busy machine), so the picture is taken after the
// page has drawn two frames. Callers wait for the state they show first; a picture is never
// waited on to stop changing, since some pages always move (countdowns, spinners).
fs::path ProgramWithServices::grab(const std::string& name) {
  screenshot_folder();
  host->eval("await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))); return true;");
  const fs::path file = shots_ / name;
  run("import -window " + main_ + " " + file.string());
  std::cout << "[screenshot] " << file.string() << std::endl;
  return file;
}

// Retakes the picture, overwriting the same file, until it holds more than 8 colours.
void ProgramWithServices::screenshot(const std::string& name) {
  // A window not drawn yet is one flat colour or a few.
  fs::path file;
  EXPECT_TRUE(wait_until([&] {
    file = grab(name);
    return std::stoi(run("identify -format %k " + file.string())) > 8;
  })) << "the window shows nothing: " << file;
}

// Takes one picture without checking that the window has drawn anything.
void ProgramWithServices::snapshot(const std::string& name) { grab(name); }

// Waits until the page in the auth-login window reports kHeldPageTitle, which eval_answer returns
// under ok.
bool ProgramWithServices::shows_held_page() {
  return wait_until([&] {
    Json title = host->eval_answer("return document.title;", "auth-login");
    return title.value("ok", Json(nullptr)) == kHeldPageTitle;
  });
}

}  // namespace window_test
