// One exchange with an OpenAI-compatible chat-completions service: a system and a user
// message out, the first answer's text and the token count back. Every call has its own
// connection and a time limit. Safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "ai/config.hpp"
#include "ai/errors.hpp"
#include "core/json.hpp"

namespace ai {

struct GenerationResult {
  std::string content;  // exactly as received
  std::uint32_t tokens_used = 0;
  std::string model;
};

// How long connecting may take; the whole call is bounded by the config's timeout.
inline constexpr std::chrono::seconds kConnectTimeout{15};

// The compact request body: model, the two messages, max_tokens and, when given, the
// temperature in the shortest form of the 32-bit float (0.7 stays 0.7).
std::string inference_request_body(const AiConfig& config, const std::string& system, const std::string& user,
                                   std::uint32_t max_tokens, std::optional<float> temperature);

// The answer of a 2xx reply body; RequestError("Failed to parse response: ...") when it does
// not read (a listed key twice, a wrong type, a missing one), EmptyResponse without choices.
std::expected<GenerationResult, AiError> read_inference_reply(const std::string& body, const AiConfig& config);

// RequestError for transport failures and time-outs, ApiError("Status 429 Too Many Requests:
// <body>") for other statuses.
std::expected<GenerationResult, AiError> call_inference(const AiConfig& config, const std::string& system,
                                                        const std::string& user, std::uint32_t max_tokens,
                                                        std::optional<float> temperature);

}  // namespace ai
