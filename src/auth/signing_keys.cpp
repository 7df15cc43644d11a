/*
 * Fetches and caches the provider's key set. for_kid first tries the cache without the fetch lock,
 * then takes fetch_mutex_ so only one caller fetches at a time. After the lock it checks again
 * with recent misses allowed, so callers queued behind a fetch reuse its result. Otherwise it
 * fetches the discovery document and then its jwks_uri. mutex_ guards keys_ and fetched_at_ only
 * briefly, never across the network.
 */
#include "auth/signing_keys.hpp"

#include <fmt/format.h>

#include "core/text_excerpt.hpp"

namespace auth {
namespace {

// A set an hour old or older is refetched even when it holds the kid.
constexpr auto kMaxAge = std::chrono::hours(1);
// A kid missing from a set fetched less than ten seconds ago does not cause another fetch.
constexpr auto kMissRefetchAfter = std::chrono::seconds(10);

std::expected<core::Json, std::string> get_json(const core::HttpClient& http, const std::string& url,
                                                std::string_view what) {
  auto response = http.get(url, {{"Accept", "application/json"}});
  if (!response) return std::unexpected(fmt::format("cannot fetch the provider's {}: {}", what, response.error().text));
  if (!response->ok())
    return std::unexpected(fmt::format("cannot fetch the provider's {}: status {}", what, response->status));
  auto document = core::parse(response->body);
  if (!document) return std::unexpected(fmt::format("the provider's {} is not JSON", what));
  return *document;
}

}  // namespace

SigningKeys::SigningKeys(std::string base_url)
    : base_url_(std::move(base_url)),
      http_(core::HttpClientOptions{.timeout = std::chrono::seconds(10), .max_body_bytes = core::kServiceAnswerBytes}) {}

std::shared_ptr<const JwkSet> SigningKeys::cached_for(std::string_view kid, bool allow_recent_miss) {
  std::lock_guard lock(mutex_);
  if (!keys_) return nullptr;
  const auto age = Clock::now() - fetched_at_;
  if (age >= kMaxAge) return nullptr;
  // For example, a set 5 seconds old lacking the kid is returned only on the recheck
  // (allow_recent_miss true); at 20 seconds old it is null and a fetch follows.
  if (keys_->has(kid) || (allow_recent_miss && age < kMissRefetchAfter)) return keys_;
  return nullptr;
}

std::expected<std::shared_ptr<const JwkSet>, std::string> SigningKeys::for_kid(std::string_view kid) {
  if (auto keys = cached_for(kid, false)) return keys;
  std::lock_guard fetching(fetch_mutex_);
  // Another caller may have fetched while this one waited.
  if (auto keys = cached_for(kid, true)) return keys;
  auto fetched = fetch();
  // Counted whether or not the fetch succeeded.
  ++fetches_;
  std::lock_guard lock(mutex_);
  if (!fetched) {
    // A provider that is briefly unreachable does not stop keys it already published.
    if (keys_ && keys_->has(kid)) return keys_;
    // fetched_at_ is left unchanged, so the next caller tries to fetch again.
    return std::unexpected(fetched.error());
  }
  // Callers still holding the old set keep it alive through their shared_ptr.
  keys_ = *fetched;
  fetched_at_ = Clock::now();
  return keys_;
}

std::size_t SigningKeys::fetch_count() const { return fetches_.load(); }

std::expected<std::shared_ptr<const JwkSet>, std::string> SigningKeys::fetch() const {
  auto discovery = get_json(http_, base_url_ + "/.well-known/openid-configuration", "discovery document");
  if (!discovery) return std::unexpected(discovery.error());
  // Null when the discovery document is not an object or has no jwks_uri key.
  const core::Json* uri = discovery->is_object() && discovery->contains("jwks_uri") ? &(*discovery)["jwks_uri"] : nullptr;
  if (!uri || !uri->is_string())
    return std::unexpected(std::string("the provider's discovery document names no jwks_uri"));
  auto document = get_json(http_, uri->get<std::string>(), "key set");
  if (!document) return std::unexpected(document.error());
  auto set = JwkSet::parse(*document);
  if (!set) return std::unexpected(set.error());
  return std::make_shared<const JwkSet>(std::move(*set));
}

}  // namespace auth
