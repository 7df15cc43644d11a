/*
 * Builds AiConfig from the environment, failing on a missing url or key and filling in the model
 * and the timeout.
 */
#include "ai/config.hpp"

#include <cstdlib>

#include "core/env_var.hpp"

namespace ai {

std::expected<AiConfig, AiError> AiConfig::from_env() {
  auto setting = [](const char* name) { return core::env_text(name).value_or(""); };
  AiConfig config{setting("AI_API_URL"), setting("AI_API_KEY"), setting("AI_MODEL")};
  if (config.api_url.empty()) return std::unexpected(AiError::config("AI_API_URL is not set"));
  if (config.api_key.empty()) return std::unexpected(AiError::config("AI_API_KEY is not set"));
  if (config.model.empty()) config.model = "openai-gpt-oss-120b";
  const std::string timeout = setting("AI_TIMEOUT_SECONDS");
  char* end = nullptr;
  const long seconds = std::strtol(timeout.c_str(), &end, 10);
  // Only a whole positive decimal replaces the 60-second default: "30" gives 30 s, while "30s",
  // "0" or "-5" keep 60.
  if (!timeout.empty() && *end == '\0' && seconds > 0) config.timeout = std::chrono::seconds(seconds);
  return config;
}

}  // namespace ai
