// A remote web page for the window tests: a plain HTTP server on 127.0.0.1 that answers
// every request with the same HTML page. Serves from its own thread until destroyed.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace window_test {

class PageServer {
 public:
  explicit PageServer(std::string html);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  void serve();

  std::string html_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace window_test
