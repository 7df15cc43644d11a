/*
 * Drives the local chat-completions peer over HTTP, giving each instance its own scope. The
 * constructor builds the control URL and the chat URL under a scope that is unique in this
 * process. `queue` posts canned replies to the control path and `requests` reads back what the
 * peer received. `answer` builds one reply in the shape that `queue` takes.
 */
#include "support/chat_peer.hpp"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "core/env_var.hpp"

namespace testing_support {

using core::Json;

namespace {

std::string unique_scope() {
  // The process id plus a counter shared by every instance, e.g. "t4242-3" for the third peer in
  // process 4242. This keeps the queued replies of concurrent processes and peers apart.
  static std::atomic<int> counter{0};
  return "t" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

// An unset variable gives "", so the URLs built from it have no host.
std::string ChatPeer::base_url() { return core::env_text("ZZ_CHAT_URL").value_or(""); }

ChatPeer::ChatPeer() : http_(core::HttpClientOptions{.timeout = std::chrono::seconds(20)}) {
  const std::string scope = unique_scope();
  control_ = base_url() + "/control/" + scope;
  url_ = base_url() + "/" + scope + "/v1/chat/completions";
}

void ChatPeer::queue(const Json& replies) {
  auto response = http_.post_json(control_ + "/replies", replies);
  // Any status other than 204, or no response at all, counts as a refusal.
  if (!response || response->status != 204) throw std::runtime_error("chat peer did not take the replies");
}

// `prompt_tokens` is fixed at 1, so `completion_tokens` is the total minus one; with the default
// of 42 it is 41.
Json ChatPeer::answer(const std::string& content, int total_tokens) {
  return {{"status", 200},
          {"body",
           {{"id", "chatcmpl-test"},
            {"choices", Json::array({{{"index", 0},
                                      {"message", {{"role", "assistant"}, {"content", content}}},
                                      {"finish_reason", "stop"}}})},
            {"usage", {{"prompt_tokens", 1}, {"completion_tokens", total_tokens - 1}, {"total_tokens", total_tokens}}}}}};
}

Json ChatPeer::requests() {
  auto response = http_.get(control_ + "/requests");
  if (!response || response->status != 200) throw std::runtime_error("chat peer unreachable");
  return Json::parse(response->body);
}

}  // namespace testing_support
