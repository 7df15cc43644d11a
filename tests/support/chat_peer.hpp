// The local chat-completions service (tests/peers/chat.js, started by scripts/test.sh) from
// a test: a scope of the test's own, its answers queued ahead and its requests read back.
// One test thread uses an instance.
#pragma once

#include <string>

#include "core/http_client.hpp"
#include "core/json.hpp"

namespace testing_support {

class ChatPeer {
 public:
  ChatPeer();

  static std::string base_url();  // "" when the service is not running
  // The chat-completions URL of this peer's scope (AI_API_URL).
  const std::string& url() const { return url_; }

  // Queues the next answers: [{status, body (text or JSON), delay_ms}].
  void queue(const core::Json& replies);
  // One answer whose first choice says `content`, with `total_tokens` counted.
  static core::Json answer(const std::string& content, int total_tokens = 42);
  // The requests received so far: [{method, path, headers, body}].
  core::Json requests();

 private:
  std::string control_;
  std::string url_;
  core::HttpClient http_;
};

// Fails the current test unless the chat-completions service is running.
#define ZZ_REQUIRE_CHAT()                                                        \
  ASSERT_FALSE(::testing_support::ChatPeer::base_url().empty())                  \
      << "the local chat-completions service is not running: run the tests with scripts/test.sh"

}  // namespace testing_support
