// A chat-completions reply body as the service may send it (up to the client's body cap).
#include <cstdint>
#include <string>

#include "ai/client.hpp"
#include "core/text_excerpt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > core::kServiceAnswerBytes) return 0;
  const std::string body(reinterpret_cast<const char*>(data), size);
  ai::AiConfig config;
  config.model = "openai-gpt-oss-120b";
  auto reply = ai::read_inference_reply(body, config);
  if (!reply) (void)reply.error().text();
  return 0;
}
