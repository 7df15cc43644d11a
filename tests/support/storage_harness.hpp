// A signed-in command harness whose tenant may use cloud storage on the local object store:
// the plan's storage switch and byte limit, the tenant's usage row, and file bytes in the
// JSON form the storage commands take and give. One test thread uses an instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "support/signed_in_harness.hpp"

namespace testing_support {

class StorageHarness : public SignedInHarness {
 public:
  // Fails the test (and throws) when the object store was not started.
  StorageHarness();

  // The tenant's plan includes storage (or not) with this limit in MiB (none: no limit).
  void set_plan(bool storage_enabled, std::optional<int> max_storage_mb);
  // set_plan(true, max_storage_mb), then storage_enable as the admin.
  void enable(std::optional<int> max_storage_mb = 100);

  // The usage row's used_bytes and file_count ({-1, -1} without a row).
  std::pair<std::int64_t, std::int64_t> usage();
  void set_usage(std::int64_t used_bytes, std::int64_t file_count);

  // storage_upload_file's answer (ok or err, as the harness gives it).
  core::Json upload(const std::string& path, const std::string& bytes, const std::string& content_type = "text/plain");

  // Logged requests of this tenant's objects with the method, as "METHOD path-after-the-tenant".
  std::vector<std::string> requests(const std::string& method);
};

// One call of each command that works on a stored path, besides uploads and exports.
std::vector<std::pair<std::string, core::Json>> path_command_calls();

// Bytes as a JSON array of 0..255 (the older form callers may still send), and the bytes of
// an answer in any form the harness writes.
core::Json byte_json(const std::string& bytes);
std::string json_bytes(const core::Json& value);

}  // namespace testing_support
