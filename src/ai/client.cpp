/*
 * Sends one system and user prompt to a chat-style inference endpoint and reads back the first
 * choice's text. call_inference builds the JSON body, posts it with a bearer key through a
 * size-capped HTTP client, and passes a successful body to read_inference_reply. That parser
 * limits the keys allowed and reads the reply, choices and usage as records, turning each failure
 * into an AiError. Without usage the token count is 0.
 */
#include "ai/client.hpp"

#include <set>

#include "core/float_text.hpp"
#include "core/http_client.hpp"
#include "core/http_reason.hpp"
#include "core/json_reader.hpp"
#include "core/json_strict.hpp"
#include "core/text_excerpt.hpp"

namespace ai {
namespace {

namespace reader = core::reader;
using core::Json;

// The key names a reply may carry, given to the strict parser as its key test.
bool is_reply_key(std::string_view key) {
  static const std::set<std::string_view> kKeys = {
      "id",   "choices", "usage",        "index",         "message",          "finish_reason",
      "role", "content", "prompt_tokens", "completion_tokens", "total_tokens"};
  return kKeys.contains(key);
}

// index and finish_reason are read only so the record is checked. message is kept as raw JSON,
// then read as its own record with role and content, and only content is returned.
reader::Result<std::string> read_choice_content(const Json& choice) {
  std::uint32_t index = 0;
  Json message;
  std::optional<std::string> finish_reason;
  reader::RecordReader r(choice, "Choice", 3);
  r.required("index", index, reader::u32);
  r.required("message", message, [](const Json& v) -> reader::Result<Json> { return v; });
  r.optional("finish_reason", finish_reason, reader::text);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  std::string role, content;
  reader::RecordReader m(message, "MessageContent", 2);
  m.required("role", role, reader::text);
  m.required("content", content, reader::text);
  if (auto done = m.finish(); !done) return std::unexpected(done.error());
  return content;
}

// All three counts are required, but only total_tokens is returned; it is not compared with the
// other two.
reader::Result<std::uint32_t> read_total_tokens(const Json& usage) {
  std::uint32_t prompt = 0, completion = 0, total = 0;
  reader::RecordReader r(usage, "Usage", 3);
  r.required("prompt_tokens", prompt, reader::u32);
  r.required("completion_tokens", completion, reader::u32);
  r.required("total_tokens", total, reader::u32);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return total;
}

struct Reply {
  std::vector<std::string> contents;
  std::uint32_t total_tokens = 0;
};

reader::Result<Reply> read_reply(const Json& value) {
  Reply reply;
  std::optional<std::string> id;
  std::optional<std::uint32_t> tokens;
  reader::RecordReader r(value, "InferenceResponse", 3);
  r.optional("id", id, reader::text);
  // Every choice is read, so one bad choice rejects the whole reply even though only the first is
  // used.
  r.required("choices", reply.contents, [](const Json& v) { return reader::list(v, read_choice_content); });
  r.optional("usage", tokens, read_total_tokens);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  // A reply with no usage object counts as 0 tokens.
  reply.total_tokens = tokens.value_or(0);
  return reply;
}

}  // namespace

std::string inference_request_body(const AiConfig& config, const std::string& system, const std::string& user,
                                   std::uint32_t max_tokens, std::optional<float> temperature) {
  Json body = {{"model", config.model},
               {"messages", Json::array({Json{{"role", "system"}, {"content", system}},
                                         Json{{"role", "user"}, {"content", user}}})},
               {"max_tokens", max_tokens}};
  // temperature is added only when given, so the endpoint's default applies otherwise.
  if (temperature) body["temperature"] = core::float_as_written(*temperature);
  return core::to_text(body);
}

std::expected<GenerationResult, AiError> read_inference_reply(const std::string& body, const AiConfig& config) {
  auto parsed = core::parse_strict_text(body, is_reply_key);
  if (!parsed) return std::unexpected(AiError::request("Failed to parse response: " + parsed.error().text()));
  auto reply = read_reply(*parsed);
  // The reader's texts quote the values they refuse, which a reply can make long.
  if (!reply) return std::unexpected(AiError::request("Failed to parse response: " + core::excerpt(reply.error())));
  // A reply that parses but has no choices is an empty_response error, not a parse failure.
  if (reply->contents.empty()) return std::unexpected(AiError::empty_response());
  // Only the first choice's content is returned, tagged with the configured model rather than any
  // model the reply names.
  return GenerationResult{reply->contents.front(), reply->total_tokens, config.model};
}

std::expected<GenerationResult, AiError> call_inference(const AiConfig& config, const std::string& system,
                                                        const std::string& user, std::uint32_t max_tokens,
                                                        std::optional<float> temperature) {
  // The body cap bounds what a reply can make this process hold in memory.
  const core::HttpClient client(
      {.timeout = config.timeout, .connect_timeout = kConnectTimeout, .max_body_bytes = core::kServiceAnswerBytes});
  core::HttpRequest request{.method = "POST",
                            .url = config.api_url,
                            .headers = {{"Content-Type", "application/json"},
                                        {"Authorization", "Bearer " + config.api_key}},
                            .body = inference_request_body(config, system, user, max_tokens, temperature)};
  auto response = client.send(request);
  // Transport failures become request errors; HTTP error statuses become api errors with the
  // status and an excerpt of the body.
  if (!response) return std::unexpected(AiError::request(response.error().text));
  if (!response->ok())
    return std::unexpected(AiError::api("Status " + core::status_line_text(response->status) + ": " + core::excerpt(response->body)));
  return read_inference_reply(response->body, config);
}

}  // namespace ai
