/*
 * Runs the harness program as a child process over three pipes and speaks a line protocol with it.
 * `send` writes one JSON request per line with a rising id, while two reader threads collect
 * stdout and stderr. The stdout reader sorts each line into answers keyed by id, events, or plain
 * output under one mutex, and wakes waiters through `changed_`. `wait_answer` and `wait_events`
 * block until there is a match, stdout closes, or the timeout passes. `finish` closes stdin, waits
 * for the exit (killing the child at the deadline) and joins the readers; the destructor does this
 * if needed, then saves the printed output.
 */
#include "support/harness_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/env_var.hpp"

extern char** environ;

namespace testing_support {
namespace {

std::vector<std::string> child_environment(const HarnessOptions& options,
                                           const std::filesystem::path& data_home) {
  // A map lets later entries override earlier ones and makes the output sorted by name.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Set before `options.env` is applied, so a test can still override it; an entry whose value is
  // nullopt removes the variable.
  vars["XDG_DATA_HOME"] = data_home.string();
  for (const auto& [name, value] : options.env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// Loops because write may take only part of the text. A zero or failing write, such as EPIPE once
// the child has exited, throws.
void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("harness stdin closed");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

HarnessProcess::HarnessProcess(HarnessOptions options) {
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the executed program. dup2 creates descriptors
  // without that flag, so 0, 1 and 2 survive exec.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  std::string exe = options.executable.empty() ? ZZ_HARNESS_PATH : options.executable;
  auto env_strings = child_environment(options, data_home_.path());
  // envp and argv point into `env_strings`, `exe` and `options.args`, which live until execve.
  // They are built before fork, so the child only has to call dup2, chdir, execve and _exit.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {exe.data()};
  for (auto& a : options.args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Exit code 126 means chdir failed and 127 means exec failed; `finish` reports either one as
    // the status.
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(126);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  stdin_fd_ = in[1];
  stdout_fd_ = out[0];
  stderr_fd_ = err[0];
  // With SIGPIPE ignored process-wide, writing to a harness that has exited makes write fail and
  // write_all throw, instead of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  // The readers start last, after the descriptors they read have been stored.
  stdout_reader_ = std::thread([this] { read_stdout(); });
  stderr_reader_ = std::thread([this] { read_stderr(); });
}

HarnessProcess::~HarnessProcess() {
  if (!status_) {
    try {
      finish(std::chrono::seconds(10));
    } catch (...) {
    }
  }
  // Reached only if `finish` threw before recording a status; the child is killed so the readers
  // can reach end of file.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stdout_reader_.joinable()) stdout_reader_.join();
  if (stderr_reader_.joinable()) stderr_reader_.join();
  // Runs after both readers have joined, so the saved output is complete.
  keep_output();
}

void HarnessProcess::keep_output() {
  // What the program printed (not its answers) stays for the run's secrets check.
  const auto folder = core::env_text("ZZ_PROGRAM_LOG_DIR");
  if (!folder) return;
  // The name holds both the test process id and the child's id, so runs do not overwrite each
  // other's logs.
  std::ofstream log(std::filesystem::path(*folder) / ("program-" + std::to_string(::getpid()) + "-" + std::to_string(pid_) + ".log"));
  log << plain_stdout_ << stderr_;
}

long HarnessProcess::send(const std::string& cmd, const Json& args) {
  long id = next_id_++;
  send_line(core::to_text(Json{{"id", id}, {"cmd", cmd}, {"args", args}}));
  return id;
}

void HarnessProcess::send_line(const std::string& line) { write_all(stdin_fd_, line + "\n"); }

Json HarnessProcess::wait_answer(long id, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Also stops when stdout closes, so a harness that died fails at once. `found` tells that case
  // apart from a timeout.
  bool found = changed_.wait_for(lock, timeout, [&] { return answers_.count(id) || stdout_closed_; });
  auto it = answers_.find(id);
  if (it == answers_.end()) {
    throw std::runtime_error(found ? "harness ended without answering " + std::to_string(id) +
                                         "; stderr: " + stderr_
                                   : "no answer for " + std::to_string(id));
  }
  return it->second;
}

Json HarnessProcess::call(const std::string& cmd, const Json& args) { return wait_answer(send(cmd, args)); }

std::vector<Json> HarnessProcess::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<Json> HarnessProcess::wait_events(const std::string& name, std::size_t count,
                                              std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Recomputed under the lock at every wake-up.
  auto matching = [&] {
    std::vector<Json> out;
    for (const auto& e : events_)
      if (e["event"] == name) out.push_back(e);
    return out;
  };
  // On timeout it returns whatever matched, possibly fewer than `count`, and leaves the check to
  // the caller.
  changed_.wait_for(lock, timeout, [&] { return matching().size() >= count || stdout_closed_; });
  return matching();
}

int HarnessProcess::finish(std::chrono::milliseconds timeout) {
  if (status_) return *status_;
  if (stdin_fd_ >= 0) {
    ::close(stdin_fd_);
    stdin_fd_ = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int wstatus = 0;
  for (;;) {
    // Polled every 10 ms with WNOHANG, because waitpid itself takes no timeout.
    pid_t r = waitpid(pid_, &wstatus, WNOHANG);
    if (r == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (stdout_reader_.joinable()) stdout_reader_.join();
  if (stderr_reader_.joinable()) stderr_reader_.join();
  // A child ended by a signal, including the SIGKILL at the deadline, gives -1.
  status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return *status_;
}

std::string HarnessProcess::plain_stdout() {
  std::lock_guard lock(mutex_);
  return plain_stdout_;
}

std::string HarnessProcess::all_stdout() {
  std::lock_guard lock(mutex_);
  return all_stdout_;
}

std::string HarnessProcess::all_stderr() {
  std::lock_guard lock(mutex_);
  return stderr_;
}

void HarnessProcess::read_stdout() {
  std::string pending;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(stdout_fd_, buf, sizeof buf);
    if (n <= 0) break;
    // Only the new part can end a line: a file's bytes make lines of many megabytes.
    std::size_t nl = pending.size();
    pending.append(buf, static_cast<std::size_t>(n));
    // The search resumes at the old length of `pending`, so bytes already scanned are not scanned
    // again; after a line is removed it starts at 0.
    while ((nl = pending.find('\n', nl)) != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      nl = 0;
      auto value = core::parse(line);
      std::lock_guard lock(mutex_);
      all_stdout_ += line + "\n";
      // An integer "id" makes an answer, and a later line with the same id replaces it; "event"
      // makes an event; anything else, including invalid JSON, is plain output. An object with
      // both keys counts as an answer.
      if (value && value->is_object() && value->contains("id") && (*value)["id"].is_number_integer()) {
        answers_[(*value)["id"].get<long>()] = *value;
      } else if (value && value->is_object() && value->contains("event")) {
        events_.push_back(*value);
      } else {
        plain_stdout_ += line + "\n";
      }
      changed_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  // A final line without a line feed is not parsed and goes only to the plain and full output.
  if (!pending.empty()) {
    plain_stdout_ += pending;
    all_stdout_ += pending;
  }
  // Set under the lock, so waiters woken next see that no more lines will come.
  stdout_closed_ = true;
  ::close(stdout_fd_);
  changed_.notify_all();
}

void HarnessProcess::read_stderr() {
  char buf[65536];
  for (;;) {
    // stderr is kept raw, without being split into lines.
    ssize_t n = ::read(stderr_fd_, buf, sizeof buf);
    if (n <= 0) break;
    std::lock_guard lock(mutex_);
    stderr_.append(buf, static_cast<std::size_t>(n));
  }
  ::close(stderr_fd_);
}

HarnessRun run_harness(const HarnessOptions& options, const std::string& input) {
  HarnessProcess process(options);
  // An empty `input` sends nothing, so the harness sees only the end of input once `finish` closes
  // stdin.
  if (!input.empty()) process.send_line(input);
  int status = process.finish();
  return {status, process.all_stdout(), process.all_stderr()};
}

}  // namespace testing_support
