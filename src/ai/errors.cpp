/*
 * Formats AiError values: raw_text builds the display text for each kind, text bounds it through
 * core::failure_text, and debug gives the variant form used inside other errors' texts.
 */
#include "ai/errors.hpp"

#include <fmt/format.h>

#include "core/failure_text.hpp"

namespace ai {

AiError AiError::quota_exceeded(std::int32_t used, std::int32_t limit) {
  // Quota errors carry no detail; the counts fill the text, so used 5 and limit 10 give "Quota
  // exceeded: 5 of 10 generations used".
  AiError e(Kind::QuotaExceeded, {});
  e.used_ = used;
  e.limit_ = limit;
  return e;
}

std::string AiError::text() const { return core::failure_text(raw_text()); }

std::string AiError::raw_text() const {
  switch (kind_) {
    case Kind::Config: return "Configuration error: " + detail_;
    case Kind::Request: return "Request error: " + detail_;
    case Kind::Api: return "API error: " + detail_;
    case Kind::EmptyResponse: return "Empty response from AI";
    case Kind::QuotaExceeded: return fmt::format("Quota exceeded: {} of {} generations used", used_, limit_);
    case Kind::Database: return "Database error: " + detail_;
    case Kind::InvalidPrompt: return "Invalid prompt: " + detail_;
  }
  return detail_;
}

std::string AiError::debug() const {
  // Indexed by the kind's value, so the names must stay in the enum's order.
  static constexpr const char* kNames[] = {"ConfigError",   "RequestError",  "ApiError",    "EmptyResponse",
                                           "QuotaExceeded", "DatabaseError", "InvalidPrompt"};
  const char* name = kNames[static_cast<int>(kind_)];
  if (kind_ == Kind::EmptyResponse) return name;
  // Doubled braces are literal in fmt, so this prints QuotaExceeded { used: 5, limit: 10 }.
  if (kind_ == Kind::QuotaExceeded) return fmt::format("{} {{ used: {}, limit: {} }}", name, used_, limit_);
  return fmt::format("{}({:?})", name, detail_);
}

}  // namespace ai
