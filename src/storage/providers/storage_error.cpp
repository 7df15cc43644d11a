/*
 * Display and debug texts for StorageError. texts_of gives each kind its name and its display
 * prefix. Both functions format QuotaExceeded from its three counts instead of its detail.
 */
#include "storage/providers/storage_error.hpp"

#include <fmt/format.h>

namespace storage::providers {
namespace {

struct KindTexts {
  const char* name;
  const char* display_prefix;
};

KindTexts texts_of(StorageError::Kind kind) {
  switch (kind) {
    case StorageError::Kind::ConfigError: return {"ConfigError", "Configuration error: "};
    case StorageError::Kind::NotFound: return {"NotFound", "Not found: "};
    case StorageError::Kind::PermissionDenied: return {"PermissionDenied", "Permission denied: "};
    case StorageError::Kind::QuotaExceeded: return {"QuotaExceeded", "Quota exceeded: "};
    // ApiError breaks to the final return, which also serves any value outside the listed kinds.
    case StorageError::Kind::ApiError: break;
    case StorageError::Kind::InvalidPath: return {"InvalidPath", "Invalid path: "};
    case StorageError::Kind::CannotDeleteDefault: return {"CannotDeleteDefault", "Cannot delete default folder: "};
  }
  return {"ApiError", "API error: "};
}

}  // namespace

std::string StorageError::to_string() const {
  if (kind == Kind::QuotaExceeded)
    return fmt::format("Quota exceeded: used {} of {} bytes, requested {}", used, max, requested);
  return texts_of(kind).display_prefix + detail;
}

std::string StorageError::debug_string() const {
  if (kind == Kind::QuotaExceeded)
    return fmt::format("QuotaExceeded {{ used: {}, max: {}, requested: {} }}", used, max, requested);
  // {:?} prints the detail as a quoted, escaped string, for example ApiError("timeout").
  return fmt::format("{}({:?})", texts_of(kind).name, detail);
}

}  // namespace storage::providers
