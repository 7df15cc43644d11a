/*
 * Writes a folder-listing entry as a seven-key JSON object, with the type as its text. size and
 * modified_at keep their keys when absent.
 */
#include "models/storage_item.hpp"

namespace models {

std::string_view storage_item_type_text(StorageItemType type) {
  // Any value other than Folder gives "file".
  return type == StorageItemType::Folder ? "folder" : "file";
}

core::Json StorageItem::to_json() const {
  return core::Json{{"name", name},
                    {"path", path},
                    {"type", storage_item_type_text(type)},
                    {"size", core::nullable(size)},
                    {"modified_at", core::nullable(modified_at)},
                    {"is_default_folder", is_default_folder},
                    {"is_personal_folder", is_personal_folder}};
}

}  // namespace models
