#include "storage/providers/factory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "storage/providers/zizivido.hpp"

using models::StorageProvider;
using storage::providers::get_storage_provider;
using storage::providers::StorageError;

namespace {

// Sets the object-storage settings for one test and restores them after it.
class ObjectStorageSettings : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"SPACES_ACCESS_ID", "SPACES_SECRET_KEY", "SPACES_BUCKET_NAME",
                                           "SPACES_ENDPOINT", "SPACES_REGION"};
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    defaults();
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  static void defaults() {
    set("SPACES_ACCESS_ID", "id");
    set("SPACES_SECRET_KEY", "secret");
    set("SPACES_BUCKET_NAME", "bucket");
    set("SPACES_ENDPOINT", "https://s3.example.test");
    set("SPACES_REGION", "r1");
  }
  static void set(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

  static models::TenantStorageSettings settings(StorageProvider kind, bool enabled = true) {
    models::TenantStorageSettings s;
    s.tenant_id = "T";
    s.provider = kind;
    s.enabled = enabled;
    return s;
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ObjectStorageSettings, OtherKindsAreRefused) {
  const std::pair<StorageProvider::Value, const char*> refused[] = {
      {StorageProvider::S3, "S3 provider not yet implemented"},
      {StorageProvider::Gcs, "GCS provider not yet implemented"},
      {StorageProvider::Spaces, "Custom Spaces provider not yet implemented"},
      {StorageProvider::Nextcloud, "Nextcloud provider not yet implemented"},
      {StorageProvider::Owncloud, "OwnCloud provider not yet implemented"},
      {StorageProvider::Ftp, "FTP provider not yet implemented"},
  };
  for (const auto& [kind, text] : refused) {
    auto provider = get_storage_provider(settings(kind));
    ASSERT_FALSE(provider.has_value());
    EXPECT_EQ(provider.error().kind, StorageError::Kind::ConfigError);
    EXPECT_EQ(provider.error().to_string(), std::string("Configuration error: ") + text);
  }
}

TEST_F(ObjectStorageSettings, BuiltInKindIgnoresEnabledAndUsesTheTenantPrefix) {
  auto provider = get_storage_provider(settings(StorageProvider::Zizivido, false));
  ASSERT_TRUE(provider.has_value()) << provider.error().to_string();
  auto built = storage::providers::ZizividoProvider::create("T");
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->base_path(), "tenants/T");
  EXPECT_EQ(built->bucket(), "bucket");
}

TEST_F(ObjectStorageSettings, IncompleteOrUnusableSettings) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"SPACES_ACCESS_ID", nullptr}, "Missing SPACES_ACCESS_ID, SPACES_SECRET_KEY, or SPACES_BUCKET_NAME"},
      {{"SPACES_SECRET_KEY", nullptr}, "Missing SPACES_ACCESS_ID, SPACES_SECRET_KEY, or SPACES_BUCKET_NAME"},
      {{"SPACES_BUCKET_NAME", nullptr}, "Missing SPACES_ACCESS_ID, SPACES_SECRET_KEY, or SPACES_BUCKET_NAME"},
      {{"SPACES_ENDPOINT", nullptr}, "Missing SPACES_ENDPOINT or SPACES_REGION"},
      {{"SPACES_REGION", nullptr}, "Missing SPACES_ENDPOINT or SPACES_REGION"},
      {{"SPACES_ENDPOINT", "http://s3.example.test"},
       "SPACES_ENDPOINT: the endpoint must be an https URL of a host name and an optional port"},
      {{"SPACES_ENDPOINT", "https://user@evil.test/s3"},
       "SPACES_ENDPOINT: the endpoint must be an https URL of a host name and an optional port"},
      {{"SPACES_BUCKET_NAME", "evil.test/x?"}, "SPACES_BUCKET_NAME is not a valid bucket name"},
  };
  for (const auto& [setting, text] : cases) {
    defaults();
    set(setting.first, setting.second);
    auto provider = get_storage_provider(settings(StorageProvider::Zizivido));
    ASSERT_FALSE(provider.has_value()) << setting.first;
    EXPECT_EQ(provider.error().kind, StorageError::Kind::ConfigError);
    EXPECT_EQ(provider.error().detail, text);
  }
}

}  // namespace
