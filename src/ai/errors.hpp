// The errors of AI letter generation and the chat-completions client, with their display
// texts ("API error: Status 500 Internal Server Error: oops"). Plain values.
#pragma once

#include <cstdint>
#include <string>

namespace ai {

class AiError {
 public:
  enum class Kind { Config, Request, Api, EmptyResponse, QuotaExceeded, Database, InvalidPrompt };

  static AiError config(std::string detail) { return {Kind::Config, std::move(detail)}; }
  static AiError request(std::string detail) { return {Kind::Request, std::move(detail)}; }
  static AiError api(std::string detail) { return {Kind::Api, std::move(detail)}; }
  static AiError empty_response() { return {Kind::EmptyResponse, {}}; }
  static AiError quota_exceeded(std::int32_t used, std::int32_t limit);
  static AiError database(std::string detail) { return {Kind::Database, std::move(detail)}; }

  Kind kind() const { return kind_; }
  // The display text, valid UTF-8 and bounded (core::failure_text): the detail may quote a
  // reply's bytes.
  std::string text() const;
  // The variant and its values, e.g. RequestError("timed out"), for other errors' texts.
  std::string debug() const;

 private:
  std::string raw_text() const;
  AiError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
  std::int32_t used_ = 0, limit_ = 0;
};

}  // namespace ai
