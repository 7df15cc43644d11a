// Runs the command harness as a child process for integration tests: sends invocations,
// waits for their answers by id, collects events and the start-up output.
// One test thread uses an instance; its reader threads are internal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/json.hpp"
#include "support/temp_folder.hpp"

namespace testing_support {

using core::Json;

struct HarnessOptions {
  // Variables set (or, with nullopt, removed) on top of this process's environment.
  // Unless they name XDG_DATA_HOME, it points at a fresh folder of the instance's own,
  // so no run touches the user's data folder or another run's.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string working_dir;  // empty: this process's
  std::string executable;   // empty: the built command harness
  std::vector<std::string> args;  // passed after the executable's name
};

class HarnessProcess {
 public:
  explicit HarnessProcess(HarnessOptions options = {});
  ~HarnessProcess();
  HarnessProcess(const HarnessProcess&) = delete;
  HarnessProcess& operator=(const HarnessProcess&) = delete;

  // Sends one invocation and returns its id.
  long send(const std::string& cmd, const Json& args = Json::object());
  // Sends a raw line as it is.
  void send_line(const std::string& line);
  // The answer object ({"id":..,"ok":..} or {"id":..,"err":..}); throws on time-out or exit.
  // The time-out only ends a wait for an answer that never comes: a command that sends a
  // thousand requests may need minutes on a machine with every core busy.
  Json wait_answer(long id, std::chrono::milliseconds timeout = std::chrono::seconds(300));
  // send + wait_answer.
  Json call(const std::string& cmd, const Json& args = Json::object());

  // Events seen so far, in arrival order.
  std::vector<Json> events();
  // Waits until `count` events named `name` arrived (or the time-out); returns them.
  std::vector<Json> wait_events(const std::string& name, std::size_t count,
                                std::chrono::milliseconds timeout = std::chrono::seconds(300));

  // Closes standard input and waits for the exit status (-1 when killed by a signal).
  int finish(std::chrono::milliseconds timeout = std::chrono::seconds(60));

  pid_t pid() const { return pid_; }

  // Lines of standard output that were no answer or event, and all of standard error.
  std::string plain_stdout();
  std::string all_stdout();
  std::string all_stderr();

 private:
  void read_stdout();
  void read_stderr();
  // Writes the plain output and standard error into ZZ_PROGRAM_LOG_DIR when it is set.
  void keep_output();

  TempFolder data_home_;
  pid_t pid_ = -1;
  int stdin_fd_ = -1, stdout_fd_ = -1, stderr_fd_ = -1;
  long next_id_ = 1;
  std::optional<int> status_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<long, Json> answers_;
  std::vector<Json> events_;
  std::string plain_stdout_, all_stdout_, stderr_;
  bool stdout_closed_ = false;
  std::thread stdout_reader_, stderr_reader_;
};

struct HarnessRun {
  int status;
  std::string out;  // the whole of standard output
  std::string err;
};

// Starts the harness, feeds it `input` (lines) and waits for its end.
HarnessRun run_harness(const HarnessOptions& options, const std::string& input = "");

}  // namespace testing_support
