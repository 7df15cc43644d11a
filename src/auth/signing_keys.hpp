// The identity provider's published signing keys, found through its OpenID Connect discovery
// document under the provider's base address and cached. Safe for concurrent callers: they
// share one cached set, and at most one fetch runs at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "auth/jwk_set.hpp"
#include "core/http_client.hpp"

namespace auth {

class SigningKeys {
 public:
  explicit SigningKeys(std::string base_url);
  SigningKeys(const SigningKeys&) = delete;
  SigningKeys& operator=(const SigningKeys&) = delete;

  // The current key set, fetched first when there is none yet, when it is older than an
  // hour, or when it lacks `kid` and was fetched more than ten seconds ago (the provider
  // may have added a key). The answer may still lack `kid`. Fails only when a needed fetch
  // fails and no cached set holds `kid`.
  std::expected<std::shared_ptr<const JwkSet>, std::string> for_kid(std::string_view kid);

  // How many times the key set was fetched (successfully or not) so far.
  std::size_t fetch_count() const;

 private:
  using Clock = std::chrono::steady_clock;

  // The cached set when it serves `kid` without a fetch, else null.
  std::shared_ptr<const JwkSet> cached_for(std::string_view kid, bool allow_recent_miss);
  std::expected<std::shared_ptr<const JwkSet>, std::string> fetch() const;

  const std::string base_url_;
  const core::HttpClient http_;

  std::mutex fetch_mutex_;  // taken before mutex_, held across a fetch
  std::mutex mutex_;        // guards the two below, never held across a fetch
  std::shared_ptr<const JwkSet> keys_;
  Clock::time_point fetched_at_;
  std::atomic<std::size_t> fetches_{0};
};

}  // namespace auth
