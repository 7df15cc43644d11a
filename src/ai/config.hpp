// The chat-completions settings, read from the environment at each use; the key is never
// printed. Safe from any thread.
#pragma once

#include <chrono>
#include <expected>
#include <string>

#include "ai/errors.hpp"

namespace ai {

struct AiConfig {
  std::string api_url;  // AI_API_URL, posted to exactly as set
  std::string api_key;  // AI_API_KEY
  std::string model;    // AI_MODEL, "openai-gpt-oss-120b" when unset
  // AI_TIMEOUT_SECONDS: how long one call may take in all (60 when unset or not a number).
  std::chrono::seconds timeout{60};

  // ConfigError naming the missing setting when AI_API_URL or AI_API_KEY is unset or empty.
  static std::expected<AiConfig, AiError> from_env();
};

}  // namespace ai
