// Test tool: the product's start-up without a window. Reads one invocation per line on
// standard input, {"id":N,"cmd":"name","args":{...}}, and writes {"id":N,"ok":value} or
// {"id":N,"err":text} per answer and {"event":name,"payload":value} per event, one per
// line. At end of input it waits for the open answers and exits 0. Bytes travel as the
// bridge carries them, {"__zizivido_bytes__":base64}; lists of numbers are read too.
// Windows on outside pages (the sign-in) are stand-ins that walk the page's redirects over
// HTTPS (harness/stand_in_windows.hpp); the line {"close_window":label} closes one as a
// user would. ZZ_HARNESS_REFRESH_INTERVAL_MS shortens the token refresh task's interval.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>

#include "command/app_handle.hpp"
#include "app/dispatcher.hpp"
#include "app/startup.hpp"
#include "core/env_file.hpp"
#include "core/env_var.hpp"
#include "core/byte_json.hpp"
#include "core/json.hpp"
#include "harness/stand_in_windows.hpp"

namespace {

using core::Json;

class Output {
 public:
  void line(const Json& value) { text(core::to_text_with_bytes(value)); }
  void text(std::string line) {
    line += '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

class OpenAnswers {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++open_;
  }
  void done() {
    std::lock_guard lock(mutex_);
    if (--open_ == 0) idle_.notify_all();
  }
  void wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return open_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  long open_ = 0;
};

class LineResponder : public app::Responder {
 public:
  LineResponder(Json id, Output& out, OpenAnswers& open) : id_(std::move(id)), out_(out), open_(open) {
    open_.add();
  }
  void resolve(const Json& value) override { answer("ok", value); }
  void reject(const Json& value) override { answer("err", value); }

 private:
  void answer(const char* key, const Json& value) {
    if (answered_.exchange(true)) return;
    // Written around the value's text: a file's bytes are not copied into another tree.
    std::string text = "{\"id\":" + core::to_text(id_) + ",\"" + key + "\":";
    core::append_text_with_bytes(text, value);
    text += '}';
    out_.text(std::move(text));
    open_.done();
  }

  Json id_;
  Output& out_;
  OpenAnswers& open_;
  std::atomic<bool> answered_{false};
};

class LineHandle : public app::AppHandle {
 public:
  explicit LineHandle(Output& out) : out_(out) {}
  void emit(std::string_view event, const Json& payload) override {
    out_.line(Json{{"event", event}, {"payload", payload}});
  }
  bool has_window(std::string_view label) override { return windows_.has(label); }
  std::expected<void, app::OpenWindowError> open_window(app::OutsideWindow window) override {
    return windows_.open(std::move(window));
  }
  void close_window(std::string_view label) override { windows_.close(label); }
  void clear_outside_data() override { windows_.clear_data(); }

 private:
  Output& out_;
  harness::StandInWindows windows_;
};

app::SetupOptions setup_options() {
  app::SetupOptions options;
  if (auto ms = core::env_text("ZZ_HARNESS_REFRESH_INTERVAL_MS"))
    options.refresh_interval = std::chrono::milliseconds(std::stol(*ms));
  return options;
}

}  // namespace

int main() {
  core::load_dotenv();
  Output out;
  OpenAnswers open;
  LineHandle handle(out);  // lives to the end: main never returns, it exits
  auto state = app::run_setup_hook(handle, setup_options());

  core::TaskPool pool;
  app::Dispatcher dispatcher(pool, {state.get(), &handle});

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto parsed = core::parse_with_bytes(std::exchange(line, std::string()));
    if (!parsed) {
      out.line(Json{{"id", nullptr}, {"err", "bad invocation line: " + parsed.error()}});
      continue;
    }
    Json& request = *parsed;
    if (request.is_object() && request.contains("close_window") && request["close_window"].is_string()) {
      handle.close_window(request["close_window"].get<std::string>());
      continue;
    }
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
      out.line(Json{{"id", nullptr}, {"err", "bad invocation line"}});
      continue;
    }
    Json id = request.value("id", Json(nullptr));
    auto responder = std::make_shared<LineResponder>(id, out, open);
    Json args = Json::object();
    if (auto it = request.find("args"); it != request.end()) args = std::move(*it);
    app::Invocation invocation{request["cmd"].get<std::string>(), std::move(args), responder};
    std::string name = invocation.name;
    if (!dispatcher.dispatch(std::move(invocation))) responder->reject(app::command_not_found(name));
  }
  open.wait_idle();
  // Background work (pools, timers) is not torn down; the process just ends.
  std::fflush(stdout);
  std::_Exit(0);
}
