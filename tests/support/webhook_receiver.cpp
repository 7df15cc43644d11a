#include "support/webhook_receiver.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

#include "core/sha256.hpp"

namespace testing_support {
namespace {

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<std::string> WebhookReceiver::Request::header(std::string_view name) const {
  for (const auto& h : headers)
    if (same_name(h.name, name)) return h.value;
  return std::nullopt;
}

WebhookReceiver::WebhookReceiver() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) throw std::runtime_error("webhook receiver: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("webhook receiver: cannot listen on 127.0.0.1");
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

WebhookReceiver::~WebhookReceiver() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  acceptor_.join();
  for (auto& t : connections_) t.join();
  ::close(listen_fd_);
}

std::string WebhookReceiver::url(const std::string& path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

void WebhookReceiver::answer(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<WebhookReceiver::Request> WebhookReceiver::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

void WebhookReceiver::accept_loop() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void WebhookReceiver::serve(int fd) {
  std::string data;
  char buffer[8192];
  std::size_t header_end = std::string::npos;
  Request request;
  std::size_t content_length = 0;
  bool continue_sent = false;
  for (;;) {
    if (header_end == std::string::npos) {
      header_end = data.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        std::string_view head(data.data(), header_end);
        std::size_t line_end = head.find("\r\n");
        std::string_view first = head.substr(0, line_end);
        auto sp1 = first.find(' '), sp2 = first.rfind(' ');
        request.method = std::string(first.substr(0, sp1));
        request.path = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
        while (line_end != std::string_view::npos) {
          head.remove_prefix(line_end + 2);
          line_end = head.find("\r\n");
          std::string_view line = head.substr(0, line_end);
          auto colon = line.find(':');
          if (colon == std::string_view::npos) continue;
          request.headers.push_back({std::string(line.substr(0, colon)), trim(line.substr(colon + 1))});
        }
        if (auto cl = request.header("Content-Length")) content_length = std::stoul(*cl);
        auto expect = request.header("Expect");
        if (expect && same_name(*expect, "100-continue") && !continue_sent) {
          continue_sent = true;
          send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        }
      }
    }
    if (header_end != std::string::npos && data.size() >= header_end + 4 + content_length) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  request.body = data.substr(header_end + 4, content_length);

  Reply reply;
  {
    std::unique_lock lock(mutex_);
    if (auto it = replies_.find(request.path); it != replies_.end()) reply = it->second;
    requests_.push_back(request);
    // A delayed answer ends early when the receiver goes.
    stopped_.wait_for(lock, reply.delay, [this] { return stopping_.load(); });
  }
  // The reason phrase is deliberately not a standard one: callers must not depend on it.
  send_all(fd, fmt::format("HTTP/1.1 {} Receiver Reply\r\nContent-Type: text/plain\r\nContent-Length: {}\r\n"
                           "Connection: close\r\n\r\n{}",
                           reply.status, reply.body.size(), reply.body));
  ::close(fd);
}

std::string reference_hmac_sha256_hex(std::string_view key, std::string_view message) {
  constexpr std::size_t block = 64;
  std::string k = key.size() > block ? core::sha256(key) : std::string(key);
  k.resize(block, '\0');
  std::string inner(block, '\0'), outer(block, '\0');
  for (std::size_t i = 0; i < block; ++i) {
    inner[i] = static_cast<char>(k[i] ^ 0x36);
    outer[i] = static_cast<char>(k[i] ^ 0x5c);
  }
  const std::string mac = core::sha256(outer + core::sha256(inner + std::string(message)));
  std::string hex;
  for (unsigned char c : mac) hex += fmt::format("{:02x}", c);
  return hex;
}

}  // namespace testing_support
