/*
 * Reaches the local object store through the program's own storage settings and provider. A
 * missing store becomes a test failure plus an exception, so callers stop at once. upload_many
 * spreads uploads over sixteen threads that share one index counter. requests_mentioning scans the
 * store's request log file line by line.
 */
#include "support/s3_peer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/env_var.hpp"
#include "core/uuid.hpp"

namespace testing_support {
namespace {

[[noreturn]] void missing_store() {
  ADD_FAILURE() << "the local object store is not running (start it with scripts/s3.sh, as scripts/test.sh does)";
  throw std::runtime_error("no object store");
}

}  // namespace

std::string S3Peer::fresh_tenant() { return "zz-" + core::new_uuid_v4().value(); }

storage::StorageConfig S3Peer::config(const std::string& tenant_id) {
  // The request log variable is checked first: its absence is taken to mean the store was not
  // started.
  if (!core::env_text("ZZ_S3_REQUEST_LOG")) missing_store();
  auto config = storage::StorageConfig::zizivido(tenant_id);
  if (!config) missing_store();
  return *config;
}

storage::providers::ZizividoProvider S3Peer::provider(const storage::StorageConfig& config) {
  auto provider = storage::providers::ZizividoProvider::from_config(config);
  if (!provider) {
    ADD_FAILURE() << provider.error().to_string();
    throw std::runtime_error("no provider");
  }
  return std::move(*provider);
}

void S3Peer::upload_many(const storage::StorageConfig& config, int count, const std::function<std::string(int)>& name,
                         const std::string& bytes, const std::string& content_type) {
  constexpr int kAtOnce = 16;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::string refused;
  std::vector<std::thread> uploaders;
  for (int t = 0; t < kAtOnce; ++t)
    uploaders.emplace_back([&] {
      // Each uploader builds a provider of its own rather than sharing one across threads.
      const auto own = provider(config);
      // The atomic post-increment hands each index to exactly one thread. A thread leaves once its
      // claimed index reaches count.
      for (int i = next++; i < count; i = next++) {
        const std::string path = name(i);
        if (auto stored = own.upload(path, bytes, content_type); !stored) {
          std::lock_guard lock(mutex);
          if (refused.empty()) refused = path + ": " + stored.error().to_string();
          // Only the first refusal is kept. Setting next to count makes every thread stop at its
          // next claim.
          next = count;
        }
      }
    });
  for (auto& uploader : uploaders) uploader.join();
  // Checked only after every thread has joined, since the threads capture these locals by
  // reference.
  ASSERT_EQ(refused, "");
}

std::size_t S3Peer::requests_mentioning(const std::string& text) {
  auto log = core::env_text("ZZ_S3_REQUEST_LOG");
  if (!log) missing_store();
  std::ifstream in(*log);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

}  // namespace testing_support
