#include "support/storage_harness.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "core/byte_json.hpp"
#include "core/env_var.hpp"

namespace testing_support {

using core::Json;

StorageHarness::StorageHarness() {
  if (!core::env_text("ZZ_S3_REQUEST_LOG") || !core::env_text("SPACES_BUCKET_NAME")) {
    ADD_FAILURE() << "the local object store is not running (start it with scripts/s3.sh, as scripts/test.sh does)";
    throw std::runtime_error("no object store");
  }
}

void StorageHarness::set_plan(bool storage_enabled, std::optional<int> max_storage_mb) {
  databases.app.exec(
      "UPDATE subscription_plans SET storage_enabled = $1, max_storage_mb = $2 "
      "WHERE id = (SELECT plan_id FROM tenants WHERE id = $3)",
      {storage_enabled, max_storage_mb, tenant_id});
}

void StorageHarness::enable(std::optional<int> max_storage_mb) {
  set_plan(true, max_storage_mb);
  ok("storage_enable");
}

std::pair<std::int64_t, std::int64_t> StorageHarness::usage() {
  const std::string row =
      databases.app.scalar(
      "SELECT COALESCE((SELECT used_bytes || ' ' || file_count FROM storage_usage WHERE tenant_id = $1), '')", {tenant_id});
  if (row.empty()) return {-1, -1};
  const auto blank = row.find(' ');
  return {std::stoll(row.substr(0, blank)), std::stoll(row.substr(blank + 1))};
}

void StorageHarness::set_usage(std::int64_t used_bytes, std::int64_t file_count) {
  databases.app.exec(
      "INSERT INTO storage_usage (id, tenant_id, used_bytes, file_count, created_at, updated_at) "
      "VALUES (gen_random_uuid()::text, $1, $2, $3, 'c', 'u') "
      "ON CONFLICT (tenant_id) DO UPDATE SET used_bytes = $2, file_count = $3",
      {tenant_id, used_bytes, file_count});
}

Json StorageHarness::upload(const std::string& path, const std::string& bytes, const std::string& content_type) {
  return harness->call("storage_upload_file", {{"path", path}, {"data", byte_json(bytes)}, {"contentType", content_type}});
}

std::vector<std::string> StorageHarness::requests(const std::string& method) {
  std::ifstream in(*core::env_text("ZZ_S3_REQUEST_LOG"));
  const std::string marker = "/tenants/" + tenant_id + "/";
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    const Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded() || request.value("method", "") != method) continue;
    const std::string url = request.value("url", "");
    const auto at = url.find(marker);
    if (at != std::string::npos) out.push_back(method + " " + url.substr(at + marker.size()));
  }
  return out;
}

std::vector<std::pair<std::string, Json>> path_command_calls() {
  return {
      {"storage_list_files", {{"path", "/"}}},
      {"storage_download_file", {{"path", "uploads/a"}}},
      {"storage_get_download_url", {{"path", "uploads/a"}}},
      {"storage_delete", {{"path", "uploads/a"}}},
      {"storage_create_folder", {{"path", "uploads/f"}}},
      {"storage_rename", {{"oldPath", "uploads/a"}, {"newName", "b"}}},
      {"storage_move", {{"oldPath", "uploads/a"}, {"newPath", "uploads/b"}}},
  };
}

Json byte_json(const std::string& bytes) {
  Json out = Json::array();
  for (unsigned char c : bytes) out.push_back(static_cast<int>(c));
  return out;
}

std::string json_bytes(const Json& value) {
  auto bytes = core::read_bytes(value);
  if (!bytes) throw std::runtime_error("no bytes: " + value.dump().substr(0, 200));
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace testing_support
