// The program's handle on the running shell: events to the pages, and windows on outside
// pages (the sign-in), which get a web context of their own so their cookies and site data
// can be forgotten without touching the interface's. Any thread may call it; window work is
// done on the main thread and waited for.
#pragma once

#include <webkit2/webkit2.h>

#include "command/app_handle.hpp"

namespace shell {

class Shell;

class ProgramHandle : public app::AppHandle {
 public:
  explicit ProgramHandle(Shell& shell) : shell_(shell) {}
  ~ProgramHandle() override;
  ProgramHandle(const ProgramHandle&) = delete;
  ProgramHandle& operator=(const ProgramHandle&) = delete;

  void emit(std::string_view event, const core::Json& payload) override;
  bool has_window(std::string_view label) override;
  std::expected<void, app::OpenWindowError> open_window(app::OutsideWindow window) override;
  void close_window(std::string_view label) override;
  void clear_outside_data() override;

 private:
  WebKitWebContext* outside_context();  // main thread

  Shell& shell_;
  WebKitWebContext* outside_context_ = nullptr;
};

}  // namespace shell
