/*
 * Checks the JSON form of a storage item and the parsing and naming of storage providers. An item
 * writes seven keys in a fixed order, with size and modified_at null for folders, and a zero size
 * written as 0. StorageProvider::from_str ignores case and falls back to the default kind on
 * anything else. stored_text reads back through from_str to the same kind.
 */
#include "models/storage_item.hpp"

#include <gtest/gtest.h>

#include "models/storage_provider.hpp"

using models::StorageItem;
using models::StorageItemType;
using models::StorageProvider;

namespace {

TEST(StorageItemJson, KeysInOrderWithNullsForFolders) {
  const std::pair<StorageItem, const char*> cases[] = {
      {{"documents", "/documents", StorageItemType::Folder, std::nullopt, std::nullopt, true, false},
       R"({"name":"documents","path":"/documents","type":"folder","size":null,"modified_at":null,)"
       R"("is_default_folder":true,"is_personal_folder":false})"},
      {{"letter.docx", "/documents/letter.docx", StorageItemType::File, 1234, "2026-01-02T03:04:05.5Z", false, false},
       R"({"name":"letter.docx","path":"/documents/letter.docx","type":"file","size":1234,)"
       R"("modified_at":"2026-01-02T03:04:05.5Z","is_default_folder":false,"is_personal_folder":false})"},
      {{"empty.txt", "/empty.txt", StorageItemType::File, 0, std::nullopt, false, false},
       R"({"name":"empty.txt","path":"/empty.txt","type":"file","size":0,"modified_at":null,)"
       R"("is_default_folder":false,"is_personal_folder":false})"},
      {{"u1", "/users/u1", StorageItemType::Folder, std::nullopt, std::nullopt, false, true},
       R"({"name":"u1","path":"/users/u1","type":"folder","size":null,"modified_at":null,)"
       R"("is_default_folder":false,"is_personal_folder":true})"},
  };
  for (const auto& [item, text] : cases) EXPECT_EQ(core::to_text(item.to_json()), text);
}

TEST(StorageProviderKind, FromStrIgnoresCaseAndDefaultsToZizivido) {
  const std::pair<const char*, StorageProvider::Value> cases[] = {
      {"s3", StorageProvider::S3},          {"S3", StorageProvider::S3},
      {"gcs", StorageProvider::Gcs},        {"Spaces", StorageProvider::Spaces},
      {"NextCloud", StorageProvider::Nextcloud}, {"owncloud", StorageProvider::Owncloud},
      {"FTP", StorageProvider::Ftp},        {"zizivido", StorageProvider::Zizivido},
      {"", StorageProvider::Zizivido},      {"s3 ", StorageProvider::Zizivido},
      {"dropbox", StorageProvider::Zizivido},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(StorageProvider::from_str(text), kind) << text;
}

TEST(StorageProviderKind, StoredTextReadsBackAndDisplayNames) {
  const std::pair<StorageProvider::Value, const char*> names[] = {
      {StorageProvider::Zizivido, "Zizivido"}, {StorageProvider::S3, "S3"},     {StorageProvider::Gcs, "Gcs"},
      {StorageProvider::Spaces, "Spaces"},     {StorageProvider::Nextcloud, "Nextcloud"},
      {StorageProvider::Owncloud, "Owncloud"}, {StorageProvider::Ftp, "Ftp"},
  };
  for (const auto& [kind, display] : names) {
    const StorageProvider provider(kind);
    // stored_text must parse back to the same kind, for every kind in the table.
    EXPECT_EQ(StorageProvider::from_str(provider.stored_text()), kind);
    // Display names capitalize only the first letter, so NextCloud displays as Nextcloud.
    EXPECT_EQ(provider.display_name(), display);
  }
  EXPECT_EQ(StorageProvider(StorageProvider::Zizivido).stored_text(), "zizivido");
}

}  // namespace
