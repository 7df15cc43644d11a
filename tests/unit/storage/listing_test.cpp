#include "storage/providers/listing.hpp"

#include <gtest/gtest.h>

#include "storage/s3/answers.hpp"

using storage::s3::ListPage;
using storage::s3::parse_list_page;

namespace {

std::string entries_text(const std::vector<models::StorageItem>& items) {
  std::string out;
  for (const auto& item : items) out += core::to_text(item.to_json()) + "\n";
  return out;
}

TEST(ListAnswer, ReadsPrefixesObjectsAndPaging) {
  auto page = parse_list_page(R"(<?xml version="1.0" encoding="UTF-8"?>
<ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/"><Name>b</Name><Prefix>tenants/T/</Prefix>
<KeyCount>3</KeyCount><IsTruncated>true</IsTruncated><NextContinuationToken>tok+/=</NextContinuationToken>
<CommonPrefixes><Prefix>tenants/T/docs &amp; more/</Prefix></CommonPrefixes>
<Contents><Key>tenants/T/a.txt</Key><LastModified>2026-12-15T10:36:18.000Z</LastModified><Size>5</Size></Contents>
<Contents><Key>tenants/T/b.txt</Key><LastModified>2026-12-15T10:36:18.120300Z</LastModified></Contents>
</ListBucketResult>)");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->common_prefixes, std::vector<std::string>{"tenants/T/docs & more/"});
  ASSERT_EQ(page->objects.size(), 2u);
  EXPECT_EQ(page->objects[0].key, "tenants/T/a.txt");
  EXPECT_EQ(page->objects[0].size, 5);
  EXPECT_EQ(page->objects[0].last_modified, "2026-12-15T10:36:18Z");
  EXPECT_EQ(page->objects[1].size, std::nullopt);
  EXPECT_EQ(page->objects[1].last_modified, "2026-12-15T10:36:18.1203Z");
  EXPECT_EQ(page->key_count, 3);
  EXPECT_TRUE(page->is_truncated);
  EXPECT_EQ(page->next_continuation_token, "tok+/=");

  EXPECT_FALSE(parse_list_page("<Error><Code>NoSuchBucket</Code></Error>").has_value());
  EXPECT_FALSE(parse_list_page("not xml").has_value());
}

TEST(ListAnswer, ErrorAnswersAndEntitiesThatAreNotLoaded) {
  auto error = storage::s3::parse_error_answer(
      "<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code><Message>The specified key does not exist.</Message>"
      "<Key>a &eacute;</Key></Error>");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, "NoSuchKey");
  EXPECT_EQ(error->message, "The specified key does not exist.");
  // An external entity is never fetched or expanded.
  auto xxe = storage::s3::parse_error_answer(
      "<?xml version=\"1.0\"?><!DOCTYPE Error [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
      "<Error><Code>&x;</Code></Error>");
  ASSERT_TRUE(xxe.has_value());
  EXPECT_EQ(xxe->code, "");
  EXPECT_EQ(xxe->message, std::nullopt);
}

TEST(ListAnswer, ModifiedTimes) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"2026-01-02T03:04:05.000Z", "2026-01-02T03:04:05Z"},
      {"2026-01-02T03:04:05.500Z", "2026-01-02T03:04:05.5Z"},
      {"2026-01-02T03:04:05.123456Z", "2026-01-02T03:04:05.123456Z"},
      {"2026-01-02T03:04:05Z", "2026-01-02T03:04:05Z"},
      {"2026-01-02 03:04:05", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(storage::s3::modified_time_text(text), expected) << text;
}

TEST(Listing, FoldersThenFilesWithMarkersFoldedIn) {
  ListPage first;
  first.common_prefixes = {"tenants/T/documents/", "tenants/T/exports/"};
  first.objects = {
      {"tenants/T/", 0, std::nullopt},                                // the listed folder's own marker
      {"tenants/T/readme.txt", 12, "2026-01-02T03:04:05Z"},
      {"tenants/T/documents/", 0, std::nullopt},                      // marker of a listed folder
  };
  ListPage second;
  second.objects = {
      {"tenants/T/no-size.bin", std::nullopt, std::nullopt},
      {"tenants/T/uploads/", 0, "2026-02-03T04:05:06Z"},             // a marker alone
      {std::nullopt, 1, std::nullopt},
  };
  EXPECT_EQ(entries_text(storage::providers::build_listing({first, second}, "tenants/T", "tenants/T/")),
            R"({"name":"documents","path":"/documents","type":"folder","size":null,"modified_at":null,"is_default_folder":true,"is_personal_folder":false}
{"name":"exports","path":"/exports","type":"folder","size":null,"modified_at":null,"is_default_folder":true,"is_personal_folder":false}
{"name":"readme.txt","path":"/readme.txt","type":"file","size":12,"modified_at":"2026-01-02T03:04:05Z","is_default_folder":false,"is_personal_folder":false}
{"name":"no-size.bin","path":"/no-size.bin","type":"file","size":0,"modified_at":null,"is_default_folder":false,"is_personal_folder":false}
{"name":"uploads","path":"/uploads","type":"folder","size":null,"modified_at":"2026-02-03T04:05:06Z","is_default_folder":true,"is_personal_folder":false}
)");
}

TEST(Listing, DefaultFlagGoesByNameInAnyFolder) {
  ListPage page;
  page.common_prefixes = {"tenants/T/documents/exports/", "tenants/T/documents/letters/"};
  auto items = storage::providers::build_listing({page}, "tenants/T", "tenants/T/documents/");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].path, "/documents/exports");
  EXPECT_TRUE(items[0].is_default_folder);
  EXPECT_FALSE(items[1].is_default_folder);
}

}  // namespace
