// plugin:process — restart only: starts the program again with its arguments (the AppImage
// when APPIMAGE is set) and ends this process. There is no exit command.
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "shell/plugins/plugins.hpp"

namespace shell {
namespace {

std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      args.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  return args;
}

std::string own_executable() {
  if (const char* appimage = std::getenv("APPIMAGE"); appimage && *appimage) return appimage;
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  std::string path = exe ? exe : "";
  g_free(exe);
  return path;
}

class ProcessPlugin : public Plugin {
 public:
  ProcessPlugin(std::function<void()> release, std::function<void()> retake)
      : release_(std::move(release)), retake_(std::move(retake)) {}
  std::string_view family() const override { return "process"; }

  bool handle(const ShellCall& call) override {
    if (call.command != "restart") return false;
    std::vector<std::string> args = own_arguments();
    std::string exe = own_executable();
    if (args.empty()) args.push_back(exe);
    // With FILE_AND_ARGV_ZERO the first entry is what runs, the rest the new argv.
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    // The successor takes the data folder's lock at its start.
    if (release_) release_();
    // The new process keeps the environment, the working folder and the standard streams.
    if (!g_spawn_async(nullptr, argv.data(), nullptr,
                       GSpawnFlags(G_SPAWN_FILE_AND_ARGV_ZERO | G_SPAWN_CHILD_INHERITS_STDIN),
                       nullptr, nullptr, nullptr, &error)) {
      if (retake_) retake_();
      call.responder->reject(std::string("failed to restart: ") + (error ? error->message : "unknown error"));
      if (error) g_error_free(error);
      return true;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
  }

 private:
  std::function<void()> release_;
  std::function<void()> retake_;
};

}  // namespace

std::unique_ptr<Plugin> process_plugin(std::function<void()> release, std::function<void()> retake) {
  return std::make_unique<ProcessPlugin>(std::move(release), std::move(retake));
}

}  // namespace shell
