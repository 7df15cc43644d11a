// Starts programs with real windows for the window tests: the shell test host (driven by
// JSON lines) or the shipped binary, each with its own per-user folders, and runs the X
// tools that look at their windows. One test thread uses an instance.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/harness_process.hpp"

namespace window_test {

using core::Json;
// What pages answer: objects compare without regard to key order.
using PageJson = nlohmann::json;

// A fresh folder, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct HostOptions {
  std::filesystem::path user_dirs;  // holds the XDG data and cache homes; empty: a fresh one
  std::string working_dir;
  std::string executable;  // empty: the shell test host
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

class WindowHost {
 public:
  explicit WindowHost(HostOptions options = {});

  // Runs an async function body in the page of `window`; the whole answer line.
  Json eval_answer(const std::string& script, const std::string& window = "main");
  // Its value; fails the test on an error answer.
  PageJson eval(const std::string& script, const std::string& window = "main");
  Json call(const std::string& cmd, const Json& args = Json::object());
  int finish() { return process_->finish(); }
  testing_support::HarnessProcess& process() { return *process_; }
  const std::filesystem::path& user_dirs() const { return user_dirs_; }

 private:
  std::unique_ptr<TempDir> own_dirs_;
  std::filesystem::path user_dirs_;
  std::unique_ptr<testing_support::HarnessProcess> process_;
};

// Opens a page script with `ipc` (the bridge) and `settle(promise)`, which gives
// {ok: value} or {err: value}.
inline const std::string kPrelude = R"(
const ipc = window.__ZIZIVIDO_IPC__;
const settle = (p) => p.then((ok) => ({ ok }), (err) => ({ err }));
)";

// The bytes of a file (empty when it cannot be read).
std::string read_file(const std::filesystem::path& path);

// `text` as a JavaScript string literal.
std::string quoted(const std::string& text);
// Invokes `cmd` with `args` (JavaScript source) in the main page and settles it.
PageJson invoke(WindowHost& host, const std::string& cmd, const std::string& args);

// Registers, in the per-user folders `user_dirs`, the desktop's handler for http, https,
// mailto and tel URLs and for folders: it appends each URL to the file returned.
std::filesystem::path register_url_catcher(const std::filesystem::path& user_dirs);
// The file's lines once it has `count` of them (or after 60 s).
std::vector<std::string> wait_lines(const std::filesystem::path& file, std::size_t count);
// Absolute screen position of an X window.
std::pair<int, int> screen_origin(const std::string& xid);
struct Geometry {
  int width = 0, height = 0;
};
// Inner size of an X window.
Geometry geometry(const std::string& xid);
// The visible windows of process `pid`, those whose title matches the regular expression
// `title` when it is given.
std::vector<std::string> windows_of(pid_t pid, const std::string& title = "");
// Asks `done` every 100 ms until it holds or `limit` has passed; whether it held. The
// limit only ends a wait for what never comes: a busy machine may need much of it.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

// Standard output of a shell command line (which must succeed).
std::string run(const std::string& command_line);

// Fails the test unless the display has a window manager, which enforces size hints.
void require_window_manager();

}  // namespace window_test
