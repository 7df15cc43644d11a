// Switching cloud storage on and reporting it, through the command harness signed in via
// the local identity provider, against the local object store: who may enable it, the
// plan check, the folders laid out, and the status and quota answers.
#include <gtest/gtest.h>

#include "support/storage_harness.hpp"

namespace {

using core::Json;
using testing_support::StorageHarness;

// Each test gets a fresh StorageHarness, built in SetUp after ZZ_REQUIRE_IDP; the tests reach the
// app database and the object-store request log through it.
class StorageEnableStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    h = std::make_unique<StorageHarness>();
  }
  // Returns the tenant's settings row as JSON text, or an empty string when there is no row; the
  // COALESCE keeps scalar getting exactly one value either way.
  std::string settings_row() {
    return h->databases.app.scalar(
        "SELECT COALESCE((SELECT row_to_json(s)::text FROM tenant_storage_settings s WHERE tenant_id = $1), '')",
        {h->tenant_id});
  }

  std::unique_ptr<StorageHarness> h;
};

TEST_F(StorageEnableStatus, OnlyAnAdminOnAPlanWithStorageMayEnable) {
  // The plan allows storage with a limit of 100 (104857600 bytes once enabled), so only the role
  // can cause the refusals that follow.
  h->set_plan(true, 100);
  // Members and viewers are refused even though the plan would allow storage.
  for (const char* role : {"member", "viewer"}) {
    h->set_role(role);
    EXPECT_EQ(h->err("storage_enable"), "Only administrators can enable storage") << role;
  }
  h->set_role("admin");
  // A false flag and a NULL flag are both treated as the plan not including storage.
  for (const std::optional<bool> flag : {std::optional<bool>(false), std::optional<bool>()}) {
    h->databases.app.exec("UPDATE subscription_plans SET storage_enabled = $1 WHERE id = 'free'", {flag});
    EXPECT_EQ(h->err("storage_enable"), "Cloud storage is not included in your current subscription plan.");
  }
  // The refusals leave nothing behind: no settings row and no PUT request to the store.
  EXPECT_EQ(settings_row(), "");
  EXPECT_TRUE(h->requests("PUT").empty());
}

TEST_F(StorageEnableStatus, EnablingLaysOutTheFoldersInOrderAndASecondCallKeepsTheRow) {
  h->set_plan(true, 100);
  // Before enabling, status reports a max of 0 even though the plan's limit is 100, because
  // max_bytes follows the enabled state.
  EXPECT_EQ(h->ok("storage_get_status"),
            Json::parse(R"({"enabled":false,"plan_allows_storage":true,"provider":"Zizivido","used_bytes":0,)"
                        R"("max_bytes":0,"used_formatted":"0 B","max_formatted":"0 B","usage_percent":0})"));
  EXPECT_EQ(h->err("storage_list_files", {{"path", "/"}}), "Storage not enabled");

  const Json status = h->ok("storage_enable");
  // 100 × 1024 × 1024 = 104857600, shown as "100.0 MB"; usage starts at 0.
  EXPECT_EQ(status, Json::parse(R"({"enabled":true,"plan_allows_storage":true,"provider":"Zizivido","used_bytes":0,)"
                                R"("max_bytes":104857600,"used_formatted":"0 B","max_formatted":"100.0 MB",)"
                                R"("usage_percent":0})"));
  // The four default folders come first, then users/, then the caller's own folder, in exactly
  // this order.
  EXPECT_EQ(h->requests("PUT"), (std::vector<std::string>{"PUT exports/", "PUT documents/", "PUT uploads/",
                                                          "PUT users/", "PUT users/" + h->user_id + "/"}));
  // The row's id and created_at are saved here to show that a second enable keeps them.
  const std::string id = h->databases.app.scalar("SELECT id FROM tenant_storage_settings WHERE tenant_id = $1", {h->tenant_id});
  const std::string created = h->databases.app.scalar(
      "SELECT created_at FROM tenant_storage_settings WHERE tenant_id = $1", {h->tenant_id});
  EXPECT_EQ(h->databases.app.scalar(
                "SELECT provider || ' ' || enabled || ' ' || zizivido_folder_path FROM tenant_storage_settings "
                "WHERE tenant_id = $1",
                {h->tenant_id}),
            "zizivido true tenants/" + h->tenant_id);

  // Another admin enables again: existing folders stay, the row keeps its identity but
  // loses any other provider's values, and that admin's own folder is added.
  h->databases.app.exec(
      "UPDATE tenant_storage_settings SET bucket_name = 'b', ftp_port = 21, enabled = false, "
      "updated_at = '2000-01-01' WHERE tenant_id = $1",
      {h->tenant_id});
  // sign_in_as replaces the harness's user, so the first admin and the tenant are saved before it.
  const std::string first_admin = h->user_id;
  const std::string tenant = h->tenant_id;
  h->sign_in_as("auth0|second-admin", "second@example.com", "Sam", "Second");
  // The second user is moved into the same tenant and given an admin membership, so the second
  // enable runs against the existing row.
  h->databases.app.exec("UPDATE users SET tenant_id = $1 WHERE id = $2", {tenant, h->user_id});
  h->databases.app.exec("INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES ($1, $2, $3, 'admin')",
                        {h->user_id + "-m", h->user_id, tenant});
  const std::string second_admin = h->user_id;
  // tenant_id is set back to the shared tenant so the queries that follow read that tenant's row.
  h->tenant_id = tenant;
  EXPECT_TRUE(h->ok("storage_enable")["enabled"]);
  // Same id and created_at, enabled again, the other provider's bucket and port cleared, and
  // updated_at moved past the value set above.
  EXPECT_EQ(h->databases.app.scalar(
                "SELECT id || ' ' || created_at || ' ' || enabled || ' ' || (bucket_name IS NULL) || ' ' || "
                "(ftp_port IS NULL) || ' ' || (updated_at > '2000-01-01') FROM tenant_storage_settings "
                "WHERE tenant_id = $1",
                {tenant}),
            id + " " + created + " true true true true");
  // The log grows by only the second admin's folder: the default folders and the first admin's
  // folder are not written again.
  EXPECT_EQ(h->requests("PUT"), (std::vector<std::string>{"PUT exports/", "PUT documents/", "PUT uploads/",
                                                          "PUT users/", "PUT users/" + first_admin + "/",
                                                          "PUT users/" + second_admin + "/"}));
}

TEST_F(StorageEnableStatus, StatusAndQuotaAnswersFollowTheRecordedUse) {
  h->enable(100);
  const struct {
    std::int64_t used;
    Json quota;
  } cases[] = {
      {52428800, Json::parse(R"({"used_bytes":52428800,"max_bytes":104857600,"remaining_bytes":52428800,)"
                             R"("used_formatted":"50.0 MB","max_formatted":"100.0 MB","remaining_formatted":"50.0 MB",)"
                             R"("usage_percent":50,"is_over_quota":false})")},
      {104752742, Json::parse(R"({"used_bytes":104752742,"max_bytes":104857600,"remaining_bytes":104858,)"
                              R"("used_formatted":"99.9 MB","max_formatted":"100.0 MB","remaining_formatted":"102.4 KB",)"
                              R"("usage_percent":99,"is_over_quota":false})")},
      {104857600, Json::parse(R"({"used_bytes":104857600,"max_bytes":104857600,"remaining_bytes":0,)"
                              R"("used_formatted":"100.0 MB","max_formatted":"100.0 MB","remaining_formatted":"0 B",)"
                              R"("usage_percent":100,"is_over_quota":true})")},
      {419430400, Json::parse(R"({"used_bytes":419430400,"max_bytes":104857600,"remaining_bytes":-314572800,)"
                              R"("used_formatted":"400.0 MB","max_formatted":"100.0 MB",)"
                              R"("remaining_formatted":"-314572800 B","usage_percent":255,"is_over_quota":true})")},
  };
  for (const auto& c : cases) {
    // Sets the recorded byte total; the file count of 3 does not appear in these answers.
    h->set_usage(c.used, 3);
    EXPECT_EQ(h->ok("storage_get_quota"), c.quota);
    const Json status = h->ok("storage_get_status");
    // Status reports the same use and the same percent as the quota answer.
    EXPECT_EQ(status["used_bytes"], c.used);
    EXPECT_EQ(status["usage_percent"], c.quota["usage_percent"]);
  }

  // No limit: null limit and remainder, never over quota; a limit of 0 is always over.
  h->set_plan(true, std::nullopt);
  EXPECT_EQ(h->ok("storage_get_quota"),
            Json::parse(R"({"used_bytes":419430400,"max_bytes":null,"remaining_bytes":null,)"
                        R"("used_formatted":"400.0 MB","max_formatted":"Unlimited","remaining_formatted":"Unlimited",)"
                        R"("usage_percent":0,"is_over_quota":false})"));
  // With a limit of 0 and no use, the percent is 0 yet the quota still counts as exceeded.
  h->set_plan(true, 0);
  h->set_usage(0, 0);
  const Json zero = h->ok("storage_get_quota");
  EXPECT_EQ(zero["max_bytes"], 0);
  EXPECT_EQ(zero["usage_percent"], 0);
  EXPECT_EQ(zero["is_over_quota"], true);

  // Storage switched off in the row: not enabled, while the plan still allows it.
  h->databases.app.exec("UPDATE tenant_storage_settings SET enabled = false WHERE tenant_id = $1", {h->tenant_id});
  const Json off = h->ok("storage_get_status");
  // Switching the row off shows as not enabled, while the plan flag, which was left untouched,
  // still allows storage.
  EXPECT_EQ(off["enabled"], false);
  EXPECT_EQ(off["plan_allows_storage"], true);
  EXPECT_EQ(off["max_bytes"], 0);
}

TEST_F(StorageEnableStatus, TheQuotaOfATenantWithoutStorageStillAnswersAndLeavesAZeroRow) {
  // -1 is what usage() gives before any usage row exists; after the quota call the pair reads {0,
  // 0}.
  EXPECT_EQ(h->usage().first, -1);
  const Json quota = h->ok("storage_get_quota");
  EXPECT_EQ(quota["used_bytes"], 0);
  // Even with no settings row, the quota answer uses the plan's limit.
  EXPECT_EQ(quota["max_bytes"], 104857600);  // the free plan's 100 MiB
  EXPECT_EQ(h->usage(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  // The free plan does not allow storage, yet the quota call above still answered.
  EXPECT_EQ(h->ok("storage_get_status")["plan_allows_storage"], false);
}

TEST_F(StorageEnableStatus, EveryStorageCommandNeedsASignedInUser) {
  h->harness->call("auth_logout");
  // path_command_calls supplies the commands that take a path, and the other five are added to
  // them here.
  auto commands = testing_support::path_command_calls();
  commands.push_back({"storage_get_status", Json::object()});
  commands.push_back({"storage_get_quota", Json::object()});
  commands.push_back({"storage_enable", Json::object()});
  // Empty data and an empty content type show that sign-in is checked before the arguments are
  // looked at.
  commands.push_back({"storage_upload_file", {{"path", "uploads/a"}, {"data", Json::array()}, {"contentType", ""}}});
  commands.push_back({"storage_export_leads", {{"filename", "a.csv"}, {"data", Json::array()}, {"contentType", "text/csv"}}});
  for (const auto& [cmd, args] : commands) EXPECT_EQ(h->err(cmd, args), "Not authenticated") << cmd;
}

}  // namespace
