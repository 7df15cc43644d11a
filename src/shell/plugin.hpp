// A family of shell commands ("plugin:<family>|<command>") with what it adds to windows.
// Every method is called on the main thread; a plugin that needs to block hands its work to
// the worker pool and answers from there.
#pragma once

#include <memory>
#include <string_view>

#include "command/invocation.hpp"
#include "core/json.hpp"

namespace shell {

class Shell;
class Window;

// One allowed call of a shell command from a page of `window`.
struct ShellCall {
  std::string_view command;  // the part after "|"
  const core::Json& args;    // an object
  Window& window;
  std::shared_ptr<app::Responder> responder;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view family() const = 0;
  // Once, before any window exists.
  virtual void attach(Shell&) {}
  // For each window, after its web view exists and before its page loads.
  virtual void on_window(Window&) {}
  // False when this build does not serve the command; otherwise the responder answers.
  virtual bool handle(const ShellCall& call) = 0;
};

// A registered family whose commands this build does not serve yet.
std::unique_ptr<Plugin> unserved_plugin(std::string_view family);

}  // namespace shell
