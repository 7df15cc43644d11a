// Bounded quotes of outside text (answer bodies, service messages) for error texts, stored
// errors and console lines, so a hostile or broken service cannot make them large.
// Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// How much of an answer body an error text quotes, and how long a stored error text may be.
inline constexpr std::size_t kQuotedBodyBytes = 1024;
inline constexpr std::size_t kStoredErrorBytes = 4096;

// Outside services' answers are read up to these (HttpClientOptions::max_body_bytes).
inline constexpr std::size_t kServiceAnswerBytes = 1024 * 1024;
inline constexpr std::size_t kWebhookAnswerBytes = 64 * 1024;

// `text` itself when it has at most `max_bytes` bytes; else its first bytes up to
// `max_bytes`, cut before a UTF-8 sequence that would not fit, followed by
// "... (<n> bytes in all)".
std::string excerpt(std::string_view text, std::size_t max_bytes = kQuotedBodyBytes);

}  // namespace core
