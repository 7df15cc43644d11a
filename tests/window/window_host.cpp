/*
 * Starts a program under HarnessProcess with its XDG data, cache and config homes pointed into one
 * per-user folder. That folder is a fresh TempDir owned by the WindowHost unless the options name
 * one. Page scripts go to the process as "eval" commands carrying the window name and the script.
 * eval fails the test on an err answer and hands back the ok value as PageJson. The free helpers
 * poll a condition, run shell commands and parse the X tools' output for window positions, sizes
 * and ids.
 */
#include "window/window_host.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <sstream>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace window_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zz-window-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern's buffer must be writable.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload ignores removal failures, so the destructor does not throw.
  std::filesystem::remove_all(path_, ec);
}

WindowHost::WindowHost(HostOptions options) {
  if (options.user_dirs.empty()) {
    // own_dirs_ is declared before process_, so the program is destroyed before its folder is
    // removed.
    own_dirs_ = std::make_unique<TempDir>();
    options.user_dirs = own_dirs_->path();
  }
  user_dirs_ = options.user_dirs;
  testing_support::HarnessOptions harness;
  harness.executable = options.executable.empty() ? ZZ_TEST_HOST_PATH : options.executable;
  harness.working_dir = options.working_dir;
  harness.env = {{"XDG_DATA_HOME", (user_dirs_ / "data").string()},
                 {"XDG_CACHE_HOME", (user_dirs_ / "cache").string()},
                 {"XDG_CONFIG_HOME", (user_dirs_ / "config").string()}};
  // Caller entries are appended after the three XDG entries, not merged with them.
  for (auto& e : options.env) harness.env.push_back(e);
  process_ = std::make_unique<testing_support::HarnessProcess>(harness);
}

Json WindowHost::eval_answer(const std::string& script, const std::string& window) {
  return process_->call("eval", Json{{"window", window}, {"script", script}});
}

PageJson WindowHost::eval(const std::string& script, const std::string& window) {
  Json answer = eval_answer(script, window);
  EXPECT_FALSE(answer.contains("err")) << answer.dump() << "\nscript: " << script;
  // A missing ok becomes null. Dumping and parsing again carries the value over into PageJson.
  return PageJson::parse(answer.value("ok", Json(nullptr)).dump());
}

Json WindowHost::call(const std::string& cmd, const Json& args) { return process_->call(cmd, args); }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Dumping a JSON string gives a quoted, escaped literal that JavaScript reads as the same text.
std::string quoted(const std::string& text) { return Json(text).dump(); }

PageJson invoke(WindowHost& host, const std::string& cmd, const std::string& args) {
  // args is pasted into the script as JavaScript source, not quoted.
  return host.eval(kPrelude + "return await settle(ipc.invoke(" + quoted(cmd) + ", " + args + "));");
}

std::filesystem::path register_url_catcher(const std::filesystem::path& user_dirs) {
  std::filesystem::path caught = user_dirs / "caught-urls.txt";
  std::filesystem::path script = user_dirs / "catch-url.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << caught.string() << "'\n";
  // Sets exactly read, write and execute for the owner, replacing the script's other permission
  // bits.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(user_dirs / "data" / "applications");
  std::filesystem::create_directories(user_dirs / "config");
  std::ofstream(user_dirs / "data" / "applications" / "zz-url-catcher.desktop")
      << "[Desktop Entry]\nType=Application\nName=URL catcher\nExec=" << script.string() << " %u\n"
      << "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;"
      << "inode/directory;\n"
      << "NoDisplay=true\n";
  std::ofstream(user_dirs / "config" / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=zz-url-catcher.desktop\n"
      << "x-scheme-handler/https=zz-url-catcher.desktop\nx-scheme-handler/mailto=zz-url-catcher.desktop\n"
      << "x-scheme-handler/tel=zz-url-catcher.desktop\ninode/directory=zz-url-catcher.desktop\n";
  return caught;
}

std::vector<std::string> wait_lines(const std::filesystem::path& file, std::size_t count) {
  std::vector<std::string> lines;
  wait_until([&] {
    lines.clear();
    // Each poll reads the whole file again. After 60 s, whatever lines exist are returned, even if
    // there are fewer than count.
    std::istringstream in(read_file(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines.size() >= count;
  }, std::chrono::seconds(60));
  return lines;
}


std::pair<int, int> screen_origin(const std::string& xid) {
  std::istringstream info(window_test::run("xwininfo -id " + xid));
  int x = 0, y = 0;
  for (std::string line; std::getline(info, line);) {
    // 22 is the length of "Absolute upper-left X:". std::stoi skips the spaces that follow.
    if (auto at = line.find("Absolute upper-left X:"); at != std::string::npos) x = std::stoi(line.substr(at + 22));
    if (auto at = line.find("Absolute upper-left Y:"); at != std::string::npos) y = std::stoi(line.substr(at + 22));
  }
  return {x, y};
}

Geometry geometry(const std::string& xid) {
  std::istringstream info(run("xwininfo -id " + xid));
  Geometry g;
  for (std::string line; std::getline(info, line);) {
    // 7 and 8 are the lengths of "Width: " and "Height: ".
    if (auto at = line.find("Width: "); at != std::string::npos) g.width = std::stoi(line.substr(at + 7));
    if (auto at = line.find("Height: "); at != std::string::npos) g.height = std::stoi(line.substr(at + 8));
  }
  return g;
}

std::vector<std::string> windows_of(pid_t pid, const std::string& title) {
  std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid);
  if (!title.empty()) command += " --name '" + title + "'";  // titles of the tests' own choosing
  // xdotool fails, silently, when it finds none, and with an X error when a window of another
  // program goes while it walks the tree (other tests run beside this one): that is asked
  // again, a little later each time, since a window can take a moment to go.
  std::string out;
  for (int attempt = 0; attempt < 20; ++attempt) {
    // "|| true" keeps run from throwing when xdotool finds nothing, and "2>&1" brings its X errors
    // into out. The waits grow by 25 ms per try, up to 5.25 s in all over 20 tries.
    out = run(command + " 2>&1 || true");
    if (out.find("X Error") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25 * (attempt + 1)));
  }
  std::vector<std::string> ids;
  std::istringstream lines(out);
  for (std::string id; lines >> id;) {
    // Any token that is not all digits means the output was not a list of window ids.
    if (id.find_first_not_of("0123456789") != std::string::npos) throw std::runtime_error(command + ": " + out);
    ids.push_back(id);
  }
  return ids;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  for (auto deadline = std::chrono::steady_clock::now() + limit;;) {
    // done is asked before the deadline is tested, so a zero limit still asks once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string run(const std::string& command_line) {
  FILE* pipe = popen(command_line.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command_line);
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  int status = pclose(pipe);
  // A signal or a nonzero exit status throws, carrying the output gathered so far.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("command failed: " + command_line + "\n" + out);
  return out;
}

void require_window_manager() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no display: run the tests through scripts/test.sh";
  // "|| true" keeps a failing xprop from throwing, so the check below can report its output.
  std::string root = run("xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 || true");
  ASSERT_NE(root.find("window id"), std::string::npos)
      << "no window manager on the display (scripts/test.sh starts one): " << root;
}

}  // namespace window_test
