#include "support/smtp_peer.hpp"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "core/env_var.hpp"
#include "support/secret_ledger.hpp"

namespace testing_support {

using core::Json;

namespace {

int port_of(const char* name) { return std::stoi(core::env_text(name).value_or("0")); }

}  // namespace

bool SmtpPeer::running() { return core::env_text("ZZ_SMTP_CONTROL_URL").has_value(); }
std::string SmtpPeer::host() { return core::env_text("ZZ_SMTP_HOST").value_or("localhost"); }
int SmtpPeer::port() { return port_of("ZZ_SMTP_PORT"); }
int SmtpPeer::plain_port() { return port_of("ZZ_SMTP_PLAIN_PORT"); }
int SmtpPeer::untrusted_port() { return port_of("ZZ_SMTP_UNTRUSTED_PORT"); }

std::string SmtpPeer::unique(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

SmtpPeer::SmtpPeer()
    : control_(core::env_text("ZZ_SMTP_CONTROL_URL").value_or("")),
      http_(core::HttpClientOptions{.timeout = std::chrono::seconds(20)}) {}

void SmtpPeer::add_login(const std::string& username, const std::string& password) {
  record_test_secret("SMTP password", password);
  auto response = http_.post_json(control_ + "/users", {{"username", username}, {"password", password}});
  if (!response || response->status != 204) throw std::runtime_error("SMTP peer did not take the login");
}

Json SmtpPeer::log() {
  auto response = http_.get(control_ + "/log");
  if (!response || response->status != 200) throw std::runtime_error("SMTP peer unreachable");
  return Json::parse(response->body);
}

std::vector<Json> SmtpPeer::auths_of(const std::string& username) {
  const Json received = log();
  std::vector<Json> out;
  for (const auto& auth : received["auths"])
    if (auth["username"] == username) out.push_back(auth);
  return out;
}

std::vector<Json> SmtpPeer::messages_to(const std::string& address) {
  const Json received = log();
  std::vector<Json> out;
  for (const auto& message : received["messages"])
    for (const auto& to : message["to"])
      if (to == address) out.push_back(message);
  return out;
}

}  // namespace testing_support
