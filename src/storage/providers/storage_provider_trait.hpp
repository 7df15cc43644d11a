// The storage backend every storage command works through: eleven operations on paths relative
// to a tenant's storage root ("/" between levels, leading and trailing "/" tolerated).
// Implementations keep no state that changes, so one instance may serve several threads at
// once; each operation blocks its calling thread until it is done (run it in a task).
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/storage_item.hpp"
#include "storage/providers/storage_error.hpp"

namespace storage::providers {

template <class T>
using StorageResult = std::expected<T, StorageError>;

// What a deletion removed: the bytes of the deleted objects and how many of them were files
// (an empty object whose key ends in "/" is a folder marker, no file).
struct Removed {
  std::int64_t bytes = 0;
  std::int64_t files = 0;
};

class StorageProviderTrait {
 public:
  virtual ~StorageProviderTrait() = default;

  // The folder's entries: folders first, then files, each group in the service's order.
  virtual StorageResult<std::vector<models::StorageItem>> list(const std::string& path) const = 0;
  // The bytes are sent as they lie; the caller keeps them until it returns.
  virtual StorageResult<void> upload(const std::string& path, std::string_view bytes,
                                     const std::string& content_type) const = 0;
  // NotFound (with the path as given) when nothing is stored under the path.
  virtual StorageResult<std::vector<std::uint8_t>> download(const std::string& path) const = 0;
  // A file, or a folder with everything below it. The root and the default folders are
  // refused with CannotDeleteDefault. Adds to `removed` each object it deleted, also when
  // it fails part-way.
  virtual StorageResult<void> delete_item(const std::string& path, Removed& removed) const = 0;
  StorageResult<void> delete_item(const std::string& path) const {
    Removed removed;
    return delete_item(path, removed);
  }
  virtual StorageResult<void> create_folder(const std::string& path) const = 0;
  // Moves the object to `new_name` (taken as given) in the same parent folder.
  virtual StorageResult<void> rename(const std::string& old_path, const std::string& new_name) const = 0;
  // Moves the one object stored under exactly the source path; NotFound when it is missing.
  virtual StorageResult<void> move_item(const std::string& source, const std::string& destination) const = 0;
  // A file's length, or the sum of everything below a folder; 0 for nothing.
  virtual StorageResult<std::int64_t> get_size(const std::string& path) const = 0;
  virtual StorageResult<bool> exists(const std::string& path) const = 0;
  // The length of the one object stored under exactly the path; none when there is none.
  virtual StorageResult<std::optional<std::int64_t>> file_size(const std::string& path) const = 0;
  // A link that downloads the file for `expires_in_seconds` (one week at most).
  virtual StorageResult<std::string> get_download_url(const std::string& path, std::uint64_t expires_in_seconds) const = 0;
};

using SharedStorageProvider = std::shared_ptr<const StorageProviderTrait>;

}  // namespace storage::providers
