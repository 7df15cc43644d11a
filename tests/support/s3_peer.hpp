// The local object store that scripts/test.sh starts (scripts/s3.sh, tests/peers/s3.js):
// providers for fresh tenants on it, variants of its settings, and its request log. A test
// that needs it fails when it is not running. Tests that run side by side each use tenants
// of their own, so they can tell their requests apart in the shared log.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "storage/config.hpp"
#include "storage/providers/zizivido.hpp"

namespace testing_support {

class S3Peer {
 public:
  // A tenant id no other test uses.
  static std::string fresh_tenant();
  // The program's settings for the store (SPACES_*), for the tenant; fails the test (and
  // throws) when the store was not started.
  static storage::StorageConfig config(const std::string& tenant_id);
  static storage::providers::ZizividoProvider provider(const storage::StorageConfig& config);
  // Stores `count` objects named `name(i)` holding `bytes`, several uploads at a time, for
  // tests that need many; fails the test on the first refusal.
  static void upload_many(const storage::StorageConfig& config, int count, const std::function<std::string(int)>& name,
                          const std::string& bytes, const std::string& content_type);
  // The number of logged requests whose line holds `text` (such as a tenant id).
  static std::size_t requests_mentioning(const std::string& text);
};

}  // namespace testing_support
