// The identity provider's answers: a token answer, a key set and an identity token checked
// against that key set; the parts are split at NUL bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "auth/id_token.hpp"
#include "auth/jwk_set.hpp"
#include "auth/records.hpp"
#include "core/text_excerpt.hpp"
#include "fuzz_parts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > core::kServiceAnswerBytes) return 0;
  const auto parts = fuzz::split_parts(data, size, 3);

  if (auto tokens = auth::TokenResponse::parse(parts[0]))
    (void)auth::AuthSession::from_tokens(std::move(*tokens), auth::UserInfo{});

  std::shared_ptr<const auth::JwkSet> keys;
  if (auto document = core::parse(parts[1]))
    if (auto set = auth::JwkSet::parse(*document)) keys = std::make_shared<const auth::JwkSet>(std::move(*set));

  const auth::KeyLookup lookup = [&](std::string_view) -> std::expected<std::shared_ptr<const auth::JwkSet>, std::string> {
    if (!keys) return std::unexpected(std::string("no key set"));
    return keys;
  };
  (void)auth::read_id_token(parts[2], lookup, {"zizivido-desktop", "https://zizivido.test/", 1'750'000'000});
  return 0;
}
