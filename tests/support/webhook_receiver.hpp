// A local HTTP endpoint on 127.0.0.1 that stands in for a webhook receiver: it records
// every request it gets (raw body bytes included) and answers each path with the status,
// body and delay a test chose (200 with no delay by default). One connection per request.
// A test thread configures and reads it; its serving threads are internal.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/http_client.hpp"

namespace testing_support {

class WebhookReceiver {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::vector<core::HttpHeader> headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
  };

  struct Reply {
    long status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
  };

  WebhookReceiver();
  ~WebhookReceiver();
  WebhookReceiver(const WebhookReceiver&) = delete;
  WebhookReceiver& operator=(const WebhookReceiver&) = delete;

  // "http://127.0.0.1:<port><path>".
  std::string url(const std::string& path) const;
  void answer(const std::string& path, Reply reply);

  // Requests received so far, in arrival order.
  std::vector<Request> requests();

 private:
  void accept_loop();
  void serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// HMAC-SHA-256 in lower-case hex, written out from its definition over core::sha256, so
// tests check the product's signatures against code that shares nothing with them.
std::string reference_hmac_sha256_hex(std::string_view key, std::string_view message);

}  // namespace testing_support
