#include "window/window_host.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace window_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zz-window-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

WindowHost::WindowHost(HostOptions options) {
  if (options.user_dirs.empty()) {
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
  for (auto& e : options.env) harness.env.push_back(e);
  process_ = std::make_unique<testing_support::HarnessProcess>(harness);
}

Json WindowHost::eval_answer(const std::string& script, const std::string& window) {
  return process_->call("eval", Json{{"window", window}, {"script", script}});
}

PageJson WindowHost::eval(const std::string& script, const std::string& window) {
  Json answer = eval_answer(script, window);
  EXPECT_FALSE(answer.contains("err")) << answer.dump() << "\nscript: " << script;
  return PageJson::parse(answer.value("ok", Json(nullptr)).dump());
}

Json WindowHost::call(const std::string& cmd, const Json& args) { return process_->call(cmd, args); }

std::string run(const std::string& command_line) {
  FILE* pipe = popen(command_line.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command_line);
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("command failed: " + command_line + "\n" + out);
  return out;
}

void require_window_manager() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no display: run the tests through scripts/test.sh";
  std::string root = run("xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 || true");
  ASSERT_NE(root.find("window id"), std::string::npos)
      << "no window manager on the display (scripts/test.sh starts one): " << root;
}

}  // namespace window_test
