/*
 * Reads the token endpoint's answer into a TokenResponse and turns an answer into a session with
 * an absolute expiry time. parse first reads the body as record text, with a filter that accepts
 * only the five known keys. A RecordReader then fills the required and optional fields, and
 * finish() reports the first problem found.
 */
#include "auth/records.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>

#include "core/json_reader.hpp"
#include "core/json_strict.hpp"

namespace auth {

namespace reader = core::reader;

std::expected<TokenResponse, std::string> TokenResponse::parse(std::string_view body) {
  static constexpr std::array<std::string_view, 5> fields = {"access_token", "token_type", "expires_in",
                                                              "refresh_token", "id_token"};
  // The filter lets unknown keys fall away, so a provider that adds fields does not break parsing.
  auto value = core::parse_record_text(body, [](std::string_view key) {
    return std::find(fields.begin(), fields.end(), key) != fields.end();
  });
  if (!value) return std::unexpected(value.error());
  TokenResponse t;
  reader::RecordReader r(*value, "TokenResponse", fields.size());
  r.required(fields[0], t.access_token, reader::text);
  r.required(fields[1], t.token_type, reader::text);
  r.required(fields[2], t.expires_in, reader::u64);
  r.optional(fields[3], t.refresh_token, reader::text);
  r.optional(fields[4], t.id_token, reader::text);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return t;
}

AuthSession AuthSession::from_tokens(TokenResponse tokens, UserInfo user) {
  // A lifetime beyond the 64-bit range cannot come from a real provider; clamp, never wrap.
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const std::int64_t now = unix_now();
  // room is how many seconds can be added to now before int64 overflows. For example, with now =
  // max - 100 and expires_in = 200, 200 > 100, so expires_at becomes max instead of wrapping to a
  // negative time.
  const std::uint64_t room = max - static_cast<std::uint64_t>(now);
  const std::int64_t expires_at =
      tokens.expires_in > room ? std::numeric_limits<std::int64_t>::max()
                               : now + static_cast<std::int64_t>(tokens.expires_in);
  return AuthSession{std::move(tokens.access_token), std::move(tokens.refresh_token),
                     std::move(tokens.id_token), std::move(user), expires_at};
}

std::int64_t unix_now() {
  using namespace std::chrono;
  // duration_cast truncates, so fractions of a second are dropped.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace auth
