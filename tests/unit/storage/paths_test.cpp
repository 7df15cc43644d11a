#include "storage/paths.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StoragePaths, ObjectKeyKeepsEverythingButLeadingSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "tenants/T"},
      {"/", "tenants/T"},
      {"///", "tenants/T"},
      {"/documents/a.pdf", "tenants/T/documents/a.pdf"},
      {"documents/a.pdf", "tenants/T/documents/a.pdf"},
      {"documents/", "tenants/T/documents/"},
      {"a//b", "tenants/T/a//b"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(storage::object_key("tenants/T", path), key) << path;
}

TEST(StoragePaths, ExtractNameIsTheLastSegment) {
  const std::pair<const char*, const char*> cases[] = {
      {"tenants/T/documents/", "documents"}, {"tenants/T/a.pdf", "a.pdf"}, {"a.pdf", "a.pdf"},
      {"///", ""},                           {"", ""},                     {"a//", "a"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(storage::extract_name(key), name) << key;
}

TEST(StoragePaths, CheckPathRefusesWhatCouldLeaveItsFolder) {
  const char* const allowed[] = {"", "/", "documents/a.pdf", "/users/u1/", "a b+c%d/é.txt", "a..b/.c/d.",
                                 "...", "a//b", "exports/"};
  for (const char* path : allowed) EXPECT_TRUE(storage::check_path(path).has_value()) << path;

  const std::pair<std::string, const char*> refused[] = {
      {"..", "\".\" and \"..\" segments are not allowed"},
      {"exports/../users/u2", "\".\" and \"..\" segments are not allowed"},
      {"/..", "\".\" and \"..\" segments are not allowed"},
      {"a/./b", "\".\" and \"..\" segments are not allowed"},
      {"a/.", "\".\" and \"..\" segments are not allowed"},
      {"./", "\".\" and \"..\" segments are not allowed"},
      {"a\\..\\b", "backslashes are not allowed"},
      {"a\\b", "backslashes are not allowed"},
      {std::string("a\0b", 3), "control characters are not allowed"},
      {"a\nb", "control characters are not allowed"},
      {"a\x7f", "control characters are not allowed"},
  };
  for (const auto& [path, detail] : refused) {
    auto result = storage::check_path(path);
    ASSERT_FALSE(result.has_value()) << path;
    EXPECT_EQ(result.error().kind, storage::providers::StorageError::Kind::InvalidPath);
    EXPECT_EQ(result.error().detail, detail) << path;
  }
}

}  // namespace
