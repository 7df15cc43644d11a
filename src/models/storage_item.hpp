// One entry of a cloud-storage folder listing, as the interface receives it. A plain value;
// written to JSON only. Safe to copy and share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace models {

enum class StorageItemType { File, Folder };

struct StorageItem {
  std::string name;  // the last segment of the path
  std::string path;  // relative to the tenant's storage root, "/" first, no trailing "/"
  StorageItemType type = StorageItemType::File;
  std::optional<std::int64_t> size;        // bytes; none for folders
  std::optional<std::string> modified_at;  // RFC 3339 in UTC; none when unknown
  bool is_default_folder = false;
  bool is_personal_folder = false;

  core::Json to_json() const;
};

// "file" or "folder".
std::string_view storage_item_type_text(StorageItemType type);

}  // namespace models
