// export_claimed_leads_cloud in process against the local object store: the stored bytes,
// name, content type, link, flags, usage and webhook; storage refusals and a sign-out during
// the export, each leaving nothing marked or counted.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/env_var.hpp"
#include "core/http_client.hpp"
#include "export/export_commands.hpp"
#include "storage/init.hpp"
#include "support/export_setup.hpp"
#include "support/s3_peer.hpp"

namespace {

using core::Json;
using testing_support::ExportSetup;

// Each test gets an ExportSetup on a new tenant from S3Peer, with storage turned on for its plan
// and a lead_exported webhook at /hook.
class CloudExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fails the test, rather than skipping it, when either variable is unset.
    ASSERT_TRUE(core::env_text("ZZ_S3_REQUEST_LOG") && core::env_text("SPACES_BUCKET_NAME"))
        << "the local object store is not running (start it with scripts/s3.sh, as scripts/test.sh does)";
    s = std::make_unique<ExportSetup>(testing_support::S3Peer::fresh_tenant());
    s->load_three_leads();
    s->add_webhook("/hook", R"(["lead_exported"])");
    s->fresh.database.exec("UPDATE tenants SET plan_id = 'free' WHERE id = $1", {s->tenant});
    // The quota is 10 MB: 10 × 1048576 = 10485760 bytes, the figure the quota test fills.
    s->fresh.database.exec("UPDATE subscription_plans SET storage_enabled = true, max_storage_mb = 10 WHERE id = 'free'");
    auto enabled = storage::init::enable_zizivido_storage(*s->state.app_db, s->tenant);
    ASSERT_TRUE(enabled) << enabled.error().to_string();
  }

  app::CommandResult cloud(const Json& ids) {
    // Rules null, so all enabled rules apply, matching the local export it is compared with.
    return s->call(exports::export_claimed_leads_cloud_command, {{"claimedLeadIds", ids}, {"ruleIds", nullptr}});
  }
  std::string flags() { return s->exported_flags(); }

  std::unique_ptr<ExportSetup> s;
};

TEST_F(CloudExport, StoresTheLocalExportsBytesWithItsNameTypeAndLink) {
  // Same ids for both exports; c204 has no record, so three lines each.
  const Json ids = {"c203", "c201", "c202", "c204"};
  const std::string file = (s->files.path() / "local.csv").string();
  ASSERT_TRUE(s->call(exports::export_claimed_leads_csv_command,
                      {{"claimedLeadIds", ids}, {"filePath", file}, {"ruleIds", nullptr}}));
  std::stringstream local;
  local << std::ifstream(file, std::ios::binary).rdbuf();
  // Flags cleared after the local export so the cloud run must mark the claims itself.
  s->fresh.database.exec("UPDATE claimed_leads SET exported = false, exported_at = NULL");

  auto answer = cloud(ids);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->at("count"), 3);
  const std::string path = answer->at("cloud_path");
  // Name: an eight-digit and a six-digit prefix, then the export's time with hyphens in place of
  // colons.
  EXPECT_TRUE(RE2::FullMatch(path, R"(exports/\d{8}_\d{6}_claimed_leads_export_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.csv)"))
      << path;
  const std::string link = answer->at("download_url");
  core::HttpClient http;
  auto fetched = http.get(link);
  ASSERT_TRUE(fetched.has_value());
  // The stored object is byte for byte the local file.
  EXPECT_EQ(fetched->body, local.str());
  EXPECT_EQ(fetched->header("Content-Type").value_or(""), "text/csv");

  EXPECT_EQ(flags(), "c-other=false,c201=true,c202=true,c203=true,c204=false");
  EXPECT_EQ(s->usage("export_cloud"), "1/1");
  const auto sent = s->deliveries("/hook", "lead_exported");
  // Two deliveries, the local export's and the cloud one's; the cloud one carries the link as its
  // file path and the same lead items.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].at("file_path"), link);
  EXPECT_EQ(sent[1].at("count"), 3);
  EXPECT_EQ(sent[1].at("leads"), sent[0].at("leads"));
}

TEST_F(CloudExport, StorageRefusalsAndASignOutKeepNothing) {
  s->fresh.database.exec("UPDATE tenant_storage_settings SET enabled = false WHERE tenant_id = $1", {s->tenant});
  // With storage disabled the command fails with the storage error's text inside its message.
  EXPECT_EQ(cloud({"c201"}).error(),
            "Failed to upload to cloud storage: ConfigError(\"Storage is disabled for this tenant\")");
  s->fresh.database.exec("UPDATE tenant_storage_settings SET enabled = true WHERE tenant_id = $1", {s->tenant});

  // ON CONFLICT updates any existing usage row for the tenant, so either way used bytes equal the
  // 10485760 maximum.
  s->fresh.database.exec(
      "INSERT INTO storage_usage (id, tenant_id, used_bytes, file_count, created_at, updated_at) "
      "VALUES (gen_random_uuid()::text, $1, 10485760, 1, 'c', 'u') "
      "ON CONFLICT (tenant_id) DO UPDATE SET used_bytes = 10485760",
      {s->tenant});
  const std::string full = cloud({"c201"}).error();
  // Any upload on a full quota exceeds it; the requested size depends on the file, so only digits
  // are matched.
  EXPECT_TRUE(RE2::FullMatch(full, R"(Failed to upload to cloud storage: QuotaExceeded \{ used: 10485760, max: 10485760, requested: \d+ \})"))
      << full;
  s->fresh.database.exec("UPDATE storage_usage SET used_bytes = 0 WHERE tenant_id = $1", {s->tenant});

  // Object store requests for this tenant's exports so far, to show the signed-out run adds none.
  const std::size_t requests = testing_support::S3Peer::requests_mentioning(s->tenant + "/exports/");
  s->handle.on_event = [&](const Json& payload) {
    // Signs out at the first gender step, before any upload.
    if (payload.at("step") == "gender") s->sign_in(std::nullopt);
  };
  EXPECT_EQ(cloud({"c201"}).error(), "Not authenticated");
  EXPECT_EQ(testing_support::S3Peer::requests_mentioning(s->tenant + "/exports/"), requests);

  s->sign_in("sub-viewer");
  EXPECT_EQ(cloud({"c201"}).error(), "Viewers have read-only access");
  // None of the failed or refused runs marked a claim, billed an export or sent a webhook.
  EXPECT_EQ(flags(), "c-other=false,c201=false,c202=false,c203=false,c204=false");
  EXPECT_EQ(s->usage("export_cloud"), "0/0");
  EXPECT_TRUE(s->deliveries("/hook", "lead_exported").empty());
}

}  // namespace
