// The entries of a folder listing built from the service's answer pages. Pure function.
#pragma once

#include <string_view>
#include <vector>

#include "models/storage_item.hpp"
#include "storage/s3/answers.hpp"

namespace storage::providers {

// True for "users", "documents", "exports" and "uploads".
bool is_default_folder_name(std::string_view name);

// The folders of the common prefixes, then the files and the folder markers of the listed
// objects (the listed folder's own marker, markers of folders already listed, and entries
// with an empty name left out), each group in the pages' order. Paths start with "/" and
// are relative to `base_path`; `prefix` is the listed folder's key with its trailing "/".
std::vector<models::StorageItem> build_listing(const std::vector<s3::ListPage>& pages, std::string_view base_path,
                                               std::string_view prefix);

}  // namespace storage::providers
